<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="*" sourcelanguage="de">
<context>
    <name>TMainWindow</name>
    <message>
        <source>Nachrichteneingang</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Online</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Empfänger</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nachrichtenlog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Gelesen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Senden</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Online...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Status</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>O&amp;ptionen...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Minimieren</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Beenden</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nachrichtenverlauf</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Online</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Text:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Nachrichtenlog:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nachrichten&amp;eingang</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nachrichten&amp;verlauf</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Emp&amp;fänger:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Statusleiste</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Datei</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Minimieren (&amp;Jaws)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nachricht s&amp;chließen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A&amp;ktionen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Sende Nachricht</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Nächste ungelesene Nachricht</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Vorherige ungelesene Nachricht</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Angezeigte Nachricht &amp;gelesen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Wartende Nachrichten...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Schlüssel &amp;prüfen...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Log-Ordner öffnen...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Optionen...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Ansicht</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Schrifteinstellungen...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Hilfe</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Änderungen...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Mail an den Programmierer...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Home&amp;page...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Spenden...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Aktualisierung...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Ruhezustand</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Log-&amp;Ordner öffnen...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Löschen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Kopieren</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Einfügen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alles &amp;markieren</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Log &amp;vorlesen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Log leeren</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Text löschen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Abwesend...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Beschäftigt...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Abwesend</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Beschäftigt</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stat&amp;us</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Status</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Ausführen beim Desktop-Start</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Fenster wiederherstellen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Update...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sp&amp;rachsteuerung</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wiedergabe &amp;stoppen (wenn minimiert: 2 X STRG)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Anzahl &amp;ungelesener Nachrichten</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Anzahl ungelesener Nachrichten (&amp;Jaws)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Letzte Meldung &amp;wiederholen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lauter sprechen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Leiser sprechen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Schneller sprechen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Langsamer sprechen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>S&amp;ounds wiedergeben</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
