<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="de">
<context>
    <name>TMainWindow</name>
    <message>
        <source>Nachrichteneingang</source>
        <translation>Inbox</translation>
    </message>
    <message>
        <source>Online</source>
        <translation>Online</translation>
    </message>
    <message>
        <source>Empfänger</source>
        <translation>Recipient</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>Nachrichtenlog</source>
        <translation>Message log</translation>
    </message>
    <message>
        <source>&amp;Gelesen</source>
        <translation>Rea&amp;d</translation>
    </message>
    <message>
        <source>&amp;Senden</source>
        <translation>&amp;Send</translation>
    </message>
    <message>
        <source>Online...</source>
        <translation>Online...</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>O&amp;ptionen...</source>
        <translation>Optio&amp;ns...</translation>
    </message>
    <message>
        <source>&amp;Minimieren</source>
        <translation>&amp;Minimize</translation>
    </message>
    <message>
        <source>&amp;Beenden</source>
        <translation>&amp;Quit</translation>
    </message>
    <message>
        <source>Nachrichtenverlauf</source>
        <translation>History</translation>
    </message>
    <message>
        <source>&amp;Online</source>
        <translation>&amp;Online</translation>
    </message>
    <message>
        <source>&amp;Text:</source>
        <translation>&amp;Text:</translation>
    </message>
    <message>
        <source>&amp;Nachrichtenlog:</source>
        <translation>Message &amp;log:</translation>
    </message>
    <message>
        <source>Nachrichten&amp;eingang</source>
        <translation>&amp;Inbox</translation>
    </message>
    <message>
        <source>Nachrichten&amp;verlauf</source>
        <translation>Histor&amp;y</translation>
    </message>
    <message>
        <source>Emp&amp;fänger:</source>
        <translation>&amp;Recipient:</translation>
    </message>
    <message>
        <source>Statusleiste</source>
        <translation>Status bar</translation>
    </message>
    <message>
        <source>&amp;Datei</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>Minimieren (&amp;Jaws)</source>
        <translation>Minimize (&amp;Jaws)</translation>
    </message>
    <message>
        <source>Nachricht s&amp;chließen</source>
        <translation>&amp;Close message</translation>
    </message>
    <message>
        <source>A&amp;ktionen</source>
        <translation>&amp;Actions</translation>
    </message>
    <message>
        <source>&amp;Sende Nachricht</source>
        <translation>&amp;Send message</translation>
    </message>
    <message>
        <source>&amp;Nächste ungelesene Nachricht</source>
        <translation>&amp;Next unread message</translation>
    </message>
    <message>
        <source>&amp;Vorherige ungelesene Nachricht</source>
        <translation>&amp;Previous unread message</translation>
    </message>
    <message>
        <source>Angezeigte Nachricht &amp;gelesen</source>
        <translation>Mark shown message as &amp;read</translation>
    </message>
    <message>
        <source>&amp;Wartende Nachrichten...</source>
        <translation>&amp;Waiting messages...</translation>
    </message>
    <message>
        <source>Schlüssel &amp;prüfen...</source>
        <translation>Check &amp;keys...</translation>
    </message>
    <message>
        <source>Log-Ordner öffnen...</source>
        <translation>Open log folder...</translation>
    </message>
    <message>
        <source>&amp;Optionen...</source>
        <translation>&amp;Options...</translation>
    </message>
    <message>
        <source>&amp;Ansicht</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>&amp;Schrifteinstellungen...</source>
        <translation>&amp;Font settings...</translation>
    </message>
    <message>
        <source>&amp;Hilfe</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>&amp;Änderungen...</source>
        <translation>&amp;Changes...</translation>
    </message>
    <message>
        <source>&amp;Mail an den Programmierer...</source>
        <translation>&amp;Mail to the programmer...</translation>
    </message>
    <message>
        <source>Home&amp;page...</source>
        <translation>Home&amp;page...</translation>
    </message>
    <message>
        <source>&amp;Spenden...</source>
        <translation>&amp;Donate...</translation>
    </message>
    <message>
        <source>&amp;Aktualisierung...</source>
        <translation>&amp;Update...</translation>
    </message>
    <message>
        <source>&amp;Info</source>
        <translation>&amp;About</translation>
    </message>
    <message>
        <source>&amp;Ruhezustand</source>
        <translation>&amp;Standby</translation>
    </message>
    <message>
        <source>Log-&amp;Ordner öffnen...</source>
        <translation>Open log &amp;folder...</translation>
    </message>
    <message>
        <source>&amp;Löschen</source>
        <translation>&amp;Delete</translation>
    </message>
    <message>
        <source>&amp;Kopieren</source>
        <translation>&amp;Copy</translation>
    </message>
    <message>
        <source>&amp;Einfügen</source>
        <translation>&amp;Paste</translation>
    </message>
    <message>
        <source>Alles &amp;markieren</source>
        <translation>Select &amp;all</translation>
    </message>
    <message>
        <source>Log &amp;vorlesen</source>
        <translation>Read log al&amp;oud</translation>
    </message>
    <message>
        <source>&amp;Log leeren</source>
        <translation>Clear &amp;log</translation>
    </message>
    <message>
        <source>Text löschen</source>
        <translation>Delete text</translation>
    </message>
    <message>
        <source>Abwesend...</source>
        <translation>Away...</translation>
    </message>
    <message>
        <source>Beschäftigt...</source>
        <translation>Busy...</translation>
    </message>
    <message>
        <source>&amp;Abwesend</source>
        <translation>&amp;Away</translation>
    </message>
    <message>
        <source>&amp;Beschäftigt</source>
        <translation>&amp;Busy</translation>
    </message>
    <message>
        <source>Stat&amp;us</source>
        <translation>Stat&amp;us</translation>
    </message>
    <message>
        <source>&amp;Status</source>
        <translation>&amp;Status</translation>
    </message>
    <message>
        <source>&amp;Ausführen beim Desktop-Start</source>
        <translation>&amp;Run at desktop start</translation>
    </message>
    <message>
        <source>&amp;Fenster wiederherstellen</source>
        <translation>Restore &amp;window</translation>
    </message>
    <message>
        <source>&amp;Update...</source>
        <translation>&amp;Update...</translation>
    </message>
    <message>
        <source>Sp&amp;rachsteuerung</source>
        <translation>S&amp;peech</translation>
    </message>
    <message>
        <source>Wiedergabe &amp;stoppen (wenn minimiert: 2 X STRG)</source>
        <translation>&amp;Stop speaking (when minimized: Ctrl twice)</translation>
    </message>
    <message>
        <source>Anzahl &amp;ungelesener Nachrichten</source>
        <translation>Number of &amp;unread messages</translation>
    </message>
    <message>
        <source>Anzahl ungelesener Nachrichten (&amp;Jaws)</source>
        <translation>Number of unread messages (&amp;Jaws)</translation>
    </message>
    <message>
        <source>Letzte Meldung &amp;wiederholen</source>
        <translation>&amp;Repeat last announcement</translation>
    </message>
    <message>
        <source>Lauter sprechen</source>
        <translation>Speak louder</translation>
    </message>
    <message>
        <source>Leiser sprechen</source>
        <translation>Speak more softly</translation>
    </message>
    <message>
        <source>Schneller sprechen</source>
        <translation>Speak faster</translation>
    </message>
    <message>
        <source>Langsamer sprechen</source>
        <translation>Speak more slowly</translation>
    </message>
    <message>
        <source>S&amp;ounds wiedergeben</source>
        <translation>Play s&amp;ounds</translation>
    </message>
    <message>
        <source>Online: %1</source>
        <translation>Online: %1</translation>
    </message>
    <message>
        <source>Ungelesen: %1</source>
        <translation>Unread: %1</translation>
    </message>
    <message>
        <source>Gelesen: %1, wartend: %2</source>
        <translation>Read: %1, waiting: %2</translation>
    </message>
    <message>
        <source>Gelesen: %1</source>
        <translation>Read: %1</translation>
    </message>
    <message>
        <source>Eingang</source>
        <translation>Inbox</translation>
    </message>
    <message>
        <source>Verlauf</source>
        <translation>History</translation>
    </message>
</context>
<context>
    <name>TStatusBar</name>
    <message>
        <source>Umsch+</source>
        <translation>Shift+</translation>
    </message>
    <message>
        <source>Strg+</source>
        <translation>Ctrl+</translation>
    </message>
    <message>
        <source>Alt+</source>
        <translation>Alt+</translation>
    </message>
    <message>
        <source>BildAuf</source>
        <translation>PgUp</translation>
    </message>
    <message>
        <source>BildAb</source>
        <translation>PgDown</translation>
    </message>
    <message>
        <source>Entf</source>
        <translation>Del</translation>
    </message>
    <message>
        <source>=Nächste; </source>
        <translation>=Next; </translation>
    </message>
    <message>
        <source>=Vorherige; </source>
        <translation>=Previous; </translation>
    </message>
    <message>
        <source>=Gelesen; </source>
        <translation>=Read; </translation>
    </message>
    <message>
        <source>=Senden; </source>
        <translation>=Send; </translation>
    </message>
    <message>
        <source>=Optionen; </source>
        <translation>=Options; </translation>
    </message>
    <message>
        <source>=Minimieren; </source>
        <translation>=Minimize; </translation>
    </message>
</context>
</TS>
