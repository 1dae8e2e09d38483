<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="de">
<context>
    <name>QuillonStarter</name>
    <message>
        <source>In %1 Sekunden wird &quot;%2&quot; neu gestartet!</source>
        <translation>&quot;%2&quot; restarts in %1 seconds!</translation>
    </message>
</context>
<context>
    <name>TAddressing</name>
    <message>
        <source> (unverschlüsselt)</source>
        <translation> (unencrypted)</translation>
    </message>
    <message>
        <source>Kein Empfänger</source>
        <translation>No recipient</translation>
    </message>
    <message>
        <source>Empfänger: %1</source>
        <translation>Recipient: %1</translation>
    </message>
</context>
<context>
    <name>TAskYesNo</name>
    <message>
        <source>&amp;Ja</source>
        <translation>&amp;Yes</translation>
    </message>
    <message>
        <source>&amp;Nein</source>
        <translation>&amp;No</translation>
    </message>
</context>
<context>
    <name>TBackFontDlg</name>
    <message>
        <source>Vorschau</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>Schrifteinstellungen</source>
        <translation>Font settings</translation>
    </message>
    <message>
        <source>Schriftart</source>
        <translation>Font</translation>
    </message>
    <message>
        <source>Schrift&amp;größe (%d-%d):</source>
        <translation>Font &amp;size (%d-%d):</translation>
    </message>
    <message>
        <source>&amp;Fett</source>
        <translation>&amp;Bold</translation>
    </message>
    <message>
        <source>Das ist eine Vorschau, wie der Text aussehen wird.</source>
        <translation>This is a preview of how the text will look.</translation>
    </message>
    <message>
        <source>O&amp;K</source>
        <translation>O&amp;K</translation>
    </message>
    <message>
        <source>&amp;Abbrechen</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>Einfügen</source>
        <translation>Paste</translation>
    </message>
    <message>
        <source>&amp;Kopieren</source>
        <translation>&amp;Copy</translation>
    </message>
    <message>
        <source>Alles &amp;markieren</source>
        <translation>Select &amp;all</translation>
    </message>
    <message>
        <source>Schriftfarbe und Hintergrundfarbe sind identisch!<byte value="xd"/>
Soll trotzdem fortgesetzt werden?</source>
        <translation>Font colour and background colour are the same!<byte value="xd"/>
Continue anyway?</translation>
    </message>
    <message>
        <source>Schriftart: %s</source>
        <translation>Font: %s</translation>
    </message>
    <message>
        <source>Schriftfarbe: %s</source>
        <translation>Font colour: %s</translation>
    </message>
    <message>
        <source>Schriftgröße (%d bis %d): %s</source>
        <translation>Font size (%d to %d): %s</translation>
    </message>
    <message>
        <source>Hintergrundfarbe: %s</source>
        <translation>Background colour: %s</translation>
    </message>
</context>
<context>
    <name>TColors</name>
    <message>
        <source>Schwarz</source>
        <translation>Black</translation>
    </message>
    <message>
        <source>Weiß</source>
        <translation>White</translation>
    </message>
    <message>
        <source>Gelb</source>
        <translation>Yellow</translation>
    </message>
    <message>
        <source>Blau</source>
        <translation>Blue</translation>
    </message>
    <message>
        <source>Marineblau</source>
        <translation>Navy</translation>
    </message>
    <message>
        <source>Himmelblau</source>
        <translation>Sky blue</translation>
    </message>
    <message>
        <source>Blaugrün</source>
        <translation>Teal</translation>
    </message>
    <message>
        <source>Grün</source>
        <translation>Green</translation>
    </message>
    <message>
        <source>Minzgrün</source>
        <translation>Mint green</translation>
    </message>
    <message>
        <source>Gelbgrün</source>
        <translation>Lime</translation>
    </message>
    <message>
        <source>Olivgrün</source>
        <translation>Olive</translation>
    </message>
    <message>
        <source>Grau</source>
        <translation>Grey</translation>
    </message>
    <message>
        <source>Rot</source>
        <translation>Red</translation>
    </message>
    <message>
        <source>Violett</source>
        <translation>Purple</translation>
    </message>
    <message>
        <source>Lila</source>
        <translation>Magenta</translation>
    </message>
    <message>
        <source>Silber</source>
        <translation>Silver</translation>
    </message>
    <message>
        <source>Braun</source>
        <translation>Maroon</translation>
    </message>
    <message>
        <source> (Hintergrund)</source>
        <translation> (background)</translation>
    </message>
</context>
<context>
    <name>TCommandKey</name>
    <message>
        <source>Der Wert &quot;Befehlspruefschluessel&quot; in %1 ist kein öffentlicher Schlüssel (erwartet: 32 Bytes in Base64, wie quillonctl keygen ihn ausgibt).</source>
        <translation>The value &quot;Befehlspruefschluessel&quot; in %1 is not a public key (expected: 32 bytes in Base64, as quillonctl keygen prints it).</translation>
    </message>
    <message>
        <source>Die Einstellungen des Systems (%1) sind nicht lesbar.</source>
        <translation>The system settings (%1) cannot be read.</translation>
    </message>
    <message>
        <source>Der Wert &quot;Befehlspruefschluessel&quot; in %1 ist kein einzelner Schlüssel.</source>
        <translation>The value &quot;Befehlspruefschluessel&quot; in %1 is not a single key.</translation>
    </message>
    <message>
        <source>Der gemeinsame Schlüssel &quot;Befehlsschluessel&quot; gilt nicht mehr; Befehle prüft jetzt der öffentliche Schlüssel &quot;Befehlspruefschluessel&quot; in %1 (quillonctl keygen).</source>
        <translation>The shared key &quot;Befehlsschluessel&quot; is no longer valid; commands are now checked with the public key &quot;Befehlspruefschluessel&quot; in %1 (quillonctl keygen).</translation>
    </message>
</context>
<context>
    <name>TConversation</name>
    <message>
        <source>Nachricht von %1.</source>
        <translation>Message from %1.</translation>
    </message>
    <message>
        <source>Der Befehl wird nicht gesendet: Die Arbeitsstationen nehmen nur Befehle an, die der Administrator signiert hat (quillonctl command %1 ruhezustand).</source>
        <translation>The command is not sent: the workstations accept only commands signed by the administrator (quillonctl command %1 ruhezustand).</translation>
    </message>
    <message>
        <source>Der Befehl wird nicht gesendet: Die Arbeitsstationen nehmen Befehle nur von den Adressen an, die der Administrator unter &quot;Befehlsquellen&quot; nennt, und diese Arbeitsstation gehört nicht dazu.</source>
        <translation>The command is not sent: the workstations accept commands only from the addresses the administrator lists under &quot;Befehlsquellen&quot;, and this workstation is not one of them.</translation>
    </message>
</context>
<context>
    <name>TDesktopNotifier</name>
    <message>
        <source>Anzeigen</source>
        <translation>Show</translation>
    </message>
</context>
<context>
    <name>TDesktopShortcutOffer</name>
    <message>
        <source>Quillon-Fenster zurückholen</source>
        <translation>Bring back the Quillon window</translation>
    </message>
    <message>
        <source>Quillon: Ungelesene ansagen</source>
        <translation>Quillon: say the unread messages</translation>
    </message>
    <message>
        <source>Quillon: Sprachausgabe stoppen</source>
        <translation>Quillon: stop speech</translation>
    </message>
    <message>
        <source>Quillon legt in den Tastenkürzeln der Arbeitsfläche an: Strg+Alt+BildAb holt das Fenster zurück, Strg+Alt+BildAuf sagt die ungelesenen Nachrichten an, Strg+Alt+Einfg stoppt die Sprachausgabe. In den Tastatureinstellungen lassen sie sich ändern oder entfernen. Einverstanden?</source>
        <translation>Quillon adds to the desktop&apos;s keyboard shortcuts: Ctrl+Alt+PgDown brings the window back, Ctrl+Alt+PgUp says the number of unread messages, Ctrl+Alt+Insert stops speech. They can be changed or removed in the keyboard settings. Agreed?</translation>
    </message>
    <message>
        <source>Die Tastenkürzel sind eingerichtet.</source>
        <translation>The keyboard shortcuts are set up.</translation>
    </message>
    <message>
        <source>Die Arbeitsfläche hat die Tastenkürzel nicht angenommen. In ihren Tastatureinstellungen lassen sie sich von Hand anlegen, siehe „man quillon“.</source>
        <translation>The desktop did not take the keyboard shortcuts. They can be added by hand in its keyboard settings, see “man quillon”.</translation>
    </message>
</context>
<context>
    <name>TGroupMessages</name>
    <message>
        <source>Nur die &amp;offene Unterhaltung</source>
        <translation>Only the &amp;open conversation</translation>
    </message>
    <message>
        <source>&amp;Alle (%1 online)</source>
        <translation>&amp;Everyone (%1 online)</translation>
    </message>
    <message>
        <source>Abteilung %1 (%2 online)</source>
        <translation>Department %1 (%2 online)</translation>
    </message>
</context>
<context>
    <name>TGroupResultDialog</name>
    <message>
        <source>Nachricht an mehrere: %1</source>
        <translation>Message to several: %1</translation>
    </message>
    <message>
        <source>&amp;Empfänger:</source>
        <translation>&amp;Recipients:</translation>
    </message>
    <message>
        <source>&amp;Später zustellen</source>
        <translation>Deliver &amp;later</translation>
    </message>
    <message>
        <source>Schließen</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>%1: zugestellt</source>
        <translation>%1: delivered</translation>
    </message>
    <message>
        <source>%1: nicht gesendet, %2</source>
        <translation>%1: not sent, %2</translation>
    </message>
    <message>
        <source>%1: nicht angemeldet</source>
        <translation>%1: not logged on</translation>
    </message>
    <message>
        <source>%1: nicht erreicht</source>
        <translation>%1: not reached</translation>
    </message>
</context>
<context>
    <name>TGroupSend</name>
    <message>
        <source>An alle %1 zugestellt</source>
        <translation>Delivered to all %1</translation>
    </message>
    <message>
        <source>[An %1 Empfänger]</source>
        <translation>[To %1 recipients]</translation>
    </message>
    <message>
        <source>%1 nicht angemeldet</source>
        <translation>%1 not logged on</translation>
    </message>
    <message>
        <source>%1 nicht erreicht</source>
        <translation>%1 not reached</translation>
    </message>
    <message>
        <source>An %1 von %2 zugestellt; %3</source>
        <translation>Delivered to %1 of %2; %3</translation>
    </message>
    <message>
        <source>An den einen Empfänger zugestellt</source>
        <translation>Delivered to the one recipient</translation>
    </message>
</context>
<context>
    <name>TIdentity</name>
    <message>
        <source>Der Schlüssel dieses Benutzers (%1) war nicht lesbar und wurde durch einen neuen ersetzt; die alte Datei liegt als %2 daneben. Die Gesprächspartner sehen einen geänderten Schlüssel.</source>
        <translation>This user&apos;s key (%1) could not be read and was replaced by a new one; the old file was kept beside it as %2. Your contacts will see a changed key.</translation>
    </message>
</context>
<context>
    <name>TIncomingNotice</name>
    <message>
        <source>Nachricht von %1:<byte value="xd"/>
%2</source>
        <translation>Message from %1:<byte value="xd"/>
%2</translation>
    </message>
    <message>
        <source>Nachricht von %1</source>
        <translation>Message from %1</translation>
    </message>
</context>
<context>
    <name>TKeyCheck</name>
    <message>
        <source>%1 (%2 auf %3)</source>
        <translation>%1 (%2 on %3)</translation>
    </message>
    <message>
        <source>Ihr Fingerabdruck: %1.</source>
        <translation>Your fingerprint: %1.</translation>
    </message>
    <message>
        <source>Sie haben keinen Schlüssel; Ihre Nachrichten gehen unverschlüsselt.</source>
        <translation>You have no key; your messages are sent unencrypted.</translation>
    </message>
    <message>
        <source>Für den Fingerabdruck eines Gesprächspartners zuerst dessen Unterhaltung öffnen oder ihn in der Liste wählen.</source>
        <translation>For a contact&apos;s fingerprint, first open the conversation with them or select them in the list.</translation>
    </message>
    <message>
        <source>%1, bestätigter Schlüssel: %2.</source>
        <translation>%1, confirmed key: %2.</translation>
    </message>
    <message>
        <source>%1 hat keinen Schlüssel; Nachrichten an ihn gehen unverschlüsselt.</source>
        <translation>%1 has no key; messages to them are sent unencrypted.</translation>
    </message>
    <message>
        <source>Achtung: %1 meldet sich jetzt ohne Schlüssel. Annehmen heißt, ihm künftig unverschlüsselt zu schreiben.</source>
        <translation>Warning: %1 now signs in without a key. Accepting means writing to them unencrypted from now on.</translation>
    </message>
    <message>
        <source>Achtung: %1 meldet sich jetzt mit einem anderen Schlüssel: %2. Vergleichen Sie ihn mit %1, etwa am Telefon, bevor Sie ihn annehmen.</source>
        <translation>Warning: %1 now signs in with a different key: %2. Compare it with %1, for example by phone, before you accept it.</translation>
    </message>
    <message>
        <source>%1, Schlüssel: %2.</source>
        <translation>%1, key: %2.</translation>
    </message>
    <message>
        <source>Stimmen die Fingerabdrücke mit denen überein, die Ihr Gesprächspartner Ihnen vorliest, ist die Verbindung sicher.</source>
        <translation>If the fingerprints match the ones your contact reads out to you, the connection is secure.</translation>
    </message>
</context>
<context>
    <name>TKeyDialog</name>
    <message>
        <source>Neuen Schlüssel &amp;annehmen</source>
        <translation>&amp;Accept new key</translation>
    </message>
    <message>
        <source>Schlüssel prüfen</source>
        <translation>Check keys</translation>
    </message>
    <message>
        <source>Fingerabdrücke</source>
        <translation>Fingerprints</translation>
    </message>
    <message>
        <source>&amp;Schließen</source>
        <translation>&amp;Close</translation>
    </message>
</context>
<context>
    <name>TLaterDelivery</name>
    <message>
        <source><byte value="xd"/>
(geschrieben am %1, später zugestellt)</source>
        <translation><byte value="xd"/>
(written on %1, delivered later)</translation>
    </message>
    <message>
        <source>Die wartenden Nachrichten lassen sich nicht lesen (%1). Die Datei bleibt unverändert; bis sie lesbar ist, kann keine Nachricht warten.</source>
        <translation>The waiting messages cannot be read (%1). The file is left unchanged; until it can be read, no message can wait.</translation>
    </message>
    <message>
        <source>In %1 ließen sich %2 wartende Nachrichten nicht verwenden. Die Datei liegt unverändert als %1.defekt daneben.</source>
        <translation>%2 waiting messages in %1 could not be used. The file was kept unchanged beside it as %1.defekt.</translation>
    </message>
    <message>
        <source>Die Nachricht an %1 wird zugestellt, sobald %1 angemeldet ist.</source>
        <translation>The message to %1 will be delivered as soon as %1 is signed in.</translation>
    </message>
    <message>
        <source>Nachricht an %1 zugestellt</source>
        <translation>Message to %1 delivered</translation>
    </message>
    <message>
        <source>Die Nachricht an %1 vom %2 ist zugestellt.</source>
        <translation>The message to %1 of %2 has been delivered.</translation>
    </message>
    <message>
        <source>Die Nachricht an %1 kommt nicht an, obwohl %1 angemeldet ist; vielleicht hält eine Firewall die Empfangsbestätigungen auf. Quillon versucht es später noch einmal.</source>
        <translation>The message to %1 does not arrive although %1 is signed in; perhaps a firewall is holding up the receipts. Quillon will try again later.</translation>
    </message>
    <message>
        <source>Nachricht an %1 nicht zugestellt</source>
        <translation>Message to %1 not delivered</translation>
    </message>
    <message>
        <source>Die Nachricht an %1 vom %2 wurde in %3 Tagen nicht zugestellt. Sie steht im Verlauf.</source>
        <translation>The message to %1 of %2 was not delivered within %3 days. It is in the history.</translation>
    </message>
    <message>
        <source>NICHT ZUGESTELLT (geschrieben am %1, %2 Tage gewartet):<byte value="xd"/>
</source>
        <translation>NOT DELIVERED (written on %1, waited %2 days):<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Die Nachricht an %1 ist nach %2 Versuchen nicht angekommen, obwohl %1 angemeldet war. Sie wird nicht mehr von selbst gesendet und wartet unter &quot;Wartende Nachrichten&quot; (Strg+U): Dort lässt sie sich zurückziehen oder erneut versuchen.</source>
        <translation>The message to %1 has not arrived after %2 attempts, although %1 was logged on. It is no longer sent by itself and waits under &quot;Waiting messages&quot; (Ctrl+U), where it can be taken back or tried again.</translation>
    </message>
</context>
<context>
    <name>TLogListe</name>
    <message>
        <source>Nachricht von %1 (%2):<byte value="xd"/>%3</source>
        <translation>Message from %1 (%2):<byte value="xd"/>%3</translation>
    </message>
    <message>
        <source>Nachricht an %1 (%2):<byte value="xd"/>%3</source>
        <translation>Message to %1 (%2):<byte value="xd"/>%3</translation>
    </message>
</context>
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
    <message>
        <source>Soll das Programm beendet werden?</source>
        <translation>Quit the program?</translation>
    </message>
    <message>
        <source>Der Text konnte nicht gesendet werden!</source>
        <translation>The text could not be sent!</translation>
    </message>
    <message>
        <source>Informationen</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Er kann zugestellt werden, sobald &quot;%1&quot; wieder angemeldet ist.</source>
        <translation>It can be delivered as soon as &quot;%1&quot; is signed in again.</translation>
    </message>
    <message>
        <source>&amp;Später zustellen</source>
        <translation>Deliver &amp;later</translation>
    </message>
    <message>
        <source>Die Nachricht konnte nicht gespeichert werden!</source>
        <translation>The message could not be saved!</translation>
    </message>
    <message>
        <source>Der Schlüssel von %1 ist angenommen.</source>
        <translation>The key of %1 has been accepted.</translation>
    </message>
    <message>
        <source>Die Nachricht an %1 wurde zurückgezogen.</source>
        <translation>The message to %1 was withdrawn.</translation>
    </message>
    <message>
        <source>Es ist ein Fehler beim Aktualisieren aufgetreten!<byte value="xd"/>
Die Datei &quot;%1&quot; konnte nicht gespeichert werden.</source>
        <translation>An error occurred while updating!<byte value="xd"/>
The file &quot;%1&quot; could not be saved.</translation>
    </message>
    <message>
        <source>Kein Infobereich gefunden: Quillon ist in der Taskleiste minimiert.</source>
        <translation>No system tray found: Quillon is minimized to the taskbar.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; wird in den Ruhezustand versetzt!</source>
        <translation>&quot;%1&quot; is going into hibernation!</translation>
    </message>
    <message>
        <source>Soll die Nachricht &quot;%1&quot; wirklich gelöscht werden?</source>
        <translation>Really delete the message &quot;%1&quot;?</translation>
    </message>
    <message>
        <source>Soll das Log mit &quot;%1&quot; wirklich geleert werden?</source>
        <translation>Really clear the log with &quot;%1&quot;?</translation>
    </message>
    <message>
        <source><byte value="xd"/>
Dieses Programm kann Nachrichten über das Netzwerk versenden.<byte value="xd"/>
<byte value="xd"/>
Quillon ist freie Software ohne Gewähr.<byte value="xd"/>
Fragen und Hinweise an die Betreuung Ihrer Organisation.<byte value="xd"/>
<byte value="xd"/>
Erstellt mit C++20 und Qt 6.4.</source>
        <translation><byte value="xd"/>
This program sends messages over the network.<byte value="xd"/>
<byte value="xd"/>
Quillon is free software without warranty.<byte value="xd"/>
Please send questions and suggestions to your organisation&apos;s support.<byte value="xd"/>
<byte value="xd"/>
Built with C++20 and Qt 6.4.</translation>
    </message>
    <message>
        <source>Bestätigen</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>Gesendet: %1 von %2</source>
        <translation>Sent: %1 of %2</translation>
    </message>
    <message>
        <source>%1 Nachrichten konnten nicht gespeichert werden!</source>
        <translation>%1 messages could not be saved!</translation>
    </message>
    <message>
        <source>%1 Nachrichten warten auf ihre Empfänger.</source>
        <translation>%1 messages wait for their recipients.</translation>
    </message>
    <message>
        <source>&amp;Empfänger wählen...</source>
        <translation>Choose &amp;recipients...</translation>
    </message>
    <message>
        <source>Eine Nachricht konnte nicht gespeichert werden!</source>
        <translation>A message could not be saved!</translation>
    </message>
    <message>
        <source>Eine Nachricht wartet auf ihren Empfänger.</source>
        <translation>A message waits for its recipient.</translation>
    </message>
</context>
<context>
    <name>TMessageViews</name>
    <message>
        <source>%1 %2auf %3 %4</source>
        <translation>%1 %2on %3 %4</translation>
    </message>
    <message>
        <source>%1 %2auf %3 (%4)</source>
        <translation>%1 %2on %3 (%4)</translation>
    </message>
    <message>
        <source>, 1 Nachricht wartet</source>
        <translation>, 1 message waiting</translation>
    </message>
    <message>
        <source>, %1 Nachrichten warten</source>
        <translation>, %1 messages waiting</translation>
    </message>
</context>
<context>
    <name>TOptionenDlg</name>
    <message>
        <source>Programmstart</source>
        <translation>Program start</translation>
    </message>
    <message>
        <source>Nachrichteneingang</source>
        <translation>Incoming message</translation>
    </message>
    <message>
        <source>Nachrichtenausgang</source>
        <translation>Outgoing message</translation>
    </message>
    <message>
        <source>Tippen</source>
        <translation>Typing</translation>
    </message>
    <message>
        <source>Online</source>
        <translation>Online</translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>Offline</translation>
    </message>
    <message>
        <source>Abwesend</source>
        <translation>Away</translation>
    </message>
    <message>
        <source>Beschäftigt</source>
        <translation>Busy</translation>
    </message>
    <message>
        <source>Nächste ungelesene Nachricht</source>
        <translation>Next unread message</translation>
    </message>
    <message>
        <source>Nachricht löschen</source>
        <translation>Delete message</translation>
    </message>
    <message>
        <source>Nachricht gelesen</source>
        <translation>Message read</translation>
    </message>
    <message>
        <source>System</source>
        <translation>System</translation>
    </message>
    <message>
        <source>Optionen einstellen</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>&amp;Name:</source>
        <translation>&amp;Name:</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Ausführen beim &amp;Desktop-Start</source>
        <translation>&amp;Run at desktop start</translation>
    </message>
    <message>
        <source>&amp;Fenster wiederherstellen beim Nachrichteneingang</source>
        <translation>Restore &amp;window when a message arrives</translation>
    </message>
    <message>
        <source>Fenster nac&amp;h dem Senden minimieren</source>
        <translation>Minimize window after &amp;sending</translation>
    </message>
    <message>
        <source>&amp;Minimiert starten</source>
        <translation>Start &amp;minimized</translation>
    </message>
    <message>
        <source>Sicherheitsabfrage beim &amp;Beenden</source>
        <translation>Con&amp;firm before quitting</translation>
    </message>
    <message>
        <source>&amp;Sounds wiedergeben</source>
        <translation>Pla&amp;y sounds</translation>
    </message>
    <message>
        <source>Sounds</source>
        <translation>Sounds</translation>
    </message>
    <message>
        <source>Au&amp;tomatisch abwesend in (Minuten):</source>
        <translation>Automatically away af&amp;ter (minutes):</translation>
    </message>
    <message>
        <source>Minuten</source>
        <translation>Minutes</translation>
    </message>
    <message>
        <source>Stat&amp;usmeldung vorlesen</source>
        <translation>Read out stat&amp;us</translation>
    </message>
    <message>
        <source>Nachrichten&amp;eingang vorlesen</source>
        <translation>Read out &amp;incoming messages</translation>
    </message>
    <message>
        <source>Stimmen</source>
        <translation>Voices</translation>
    </message>
    <message>
        <source>S&amp;prache / Language:</source>
        <translation>Language / S&amp;prache:</translation>
    </message>
    <message>
        <source>Sprache / Language</source>
        <translation>Language / Sprache</translation>
    </message>
    <message>
        <source>Standa&amp;rd</source>
        <translation>&amp;Defaults</translation>
    </message>
    <message>
        <source>O&amp;K</source>
        <translation>O&amp;K</translation>
    </message>
    <message>
        <source>&amp;Abbrechen</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>In dieser Sitzung aus: Die Arbeitsfläche sagt nicht, wann zuletzt eine Eingabe kam.</source>
        <translation>Off in this session: the desktop does not tell when the last input came.</translation>
    </message>
    <message>
        <source>Tastenkür&amp;zel der Arbeitsfläche einrichten...</source>
        <translation>Set up desktop key&amp;board shortcuts...</translation>
    </message>
</context>
<context>
    <name>TPortalShortcuts</name>
    <message>
        <source>Quillon-Fenster zurückholen</source>
        <translation>Bring back the Quillon window</translation>
    </message>
    <message>
        <source>Ungelesene Nachrichten ansagen</source>
        <translation>Say the number of unread messages</translation>
    </message>
    <message>
        <source>Sprachausgabe stoppen</source>
        <translation>Stop speech</translation>
    </message>
</context>
<context>
    <name>TPowerEvents</name>
    <message>
        <source>Abmeldung im Netzwerk vor dem Ruhezustand</source>
        <translation>Signing off the network before suspend</translation>
    </message>
</context>
<context>
    <name>TPresence</name>
    <message>
        <source>Es befindet sich %1 ungelesene Nachricht im Nachrichteneingang!</source>
        <translation>There is %1 unread message in the inbox!</translation>
    </message>
    <message>
        <source>Es befinden sich %1 ungelesene Nachrichten im Nachrichteneingang!</source>
        <translation>There are %1 unread messages in the inbox!</translation>
    </message>
    <message>
        <source>Ein anderer Rechner (%1) meldet sich ebenfalls als %2. Nachrichten an diesen Namen können den falschen Rechner erreichen; bitte einem der beiden Rechner einen eigenen Namen geben.</source>
        <translation>Another computer (%1) also announces itself as %2. Messages to this name may reach the wrong computer; please give one of the two computers a name of its own.</translation>
    </message>
    <message>
        <source>Achtung: %1 (%2) meldet sich mit einem anderen Schlüssel als bisher. Nachrichten an %1 werden erst gesendet, wenn der neue Schlüssel nach einem Vergleich der Fingerabdrücke angenommen ist.</source>
        <translation>Warning: %1 (%2) signs in with a different key than before. Messages to %1 are sent only once the new key has been accepted after comparing the fingerprints.</translation>
    </message>
    <message>
        <source>Achtung: %1 (%2) meldet sich ohne Schlüssel, obwohl bisher verschlüsselt wurde. Nachrichten an %1 werden erst gesendet, wenn das bewusst angenommen ist.</source>
        <translation>Warning: %1 (%2) signs in without a key although messages were encrypted so far. Messages to %1 are sent only once this has been deliberately accepted.</translation>
    </message>
    <message>
        <source>Die Ports für Nachrichten sind jetzt frei: Nachrichten erreichen diese Sitzung, und Quillon meldet sich im Netzwerk an.</source>
        <translation>The message ports are free now: messages reach this session, and Quillon announces itself on the network.</translation>
    </message>
    <message>
        <source>Nachrichten können diese Sitzung nicht erreichen: Die Ports für Nachrichten und Empfangsbestätigungen (%1, %2) hält ein anderes Programm, etwa Quillon in einer anderen Sitzung an diesem Rechner. Quillon meldet sich deshalb nicht im Netzwerk an; &quot;quillonctl doctor&quot; nennt das Programm.</source>
        <translation>Messages cannot reach this session: another program holds the ports for messages and receipts (%1, %2), for example Quillon in another session on this computer. Quillon therefore does not announce itself on the network; &quot;quillonctl doctor&quot; names the program.</translation>
    </message>
</context>
<context>
    <name>TQuietTableWidget</name>
    <message>
        <source>, aktiviert</source>
        <translation>, checked</translation>
    </message>
    <message>
        <source>, nicht aktiviert</source>
        <translation>, not checked</translation>
    </message>
</context>
<context>
    <name>TReceiptDesk</name>
    <message>
        <source>%1 (%2) hat unverschlüsselt geschrieben; der Administrator erlaubt nur verschlüsselte Nachrichten. Die Nachricht wurde nicht angenommen.</source>
        <translation>%1 (%2) wrote unencrypted; the administrator allows only encrypted messages. The message was not accepted.</translation>
    </message>
    <message>
        <source>Quillon kann empfangene Nachrichten nicht speichern: In den Ordner %1 lässt sich nicht schreiben (voll oder schreibgeschützt). Bis das behoben ist, werden Nachrichten nicht bestätigt; die Absender versuchen es später wieder.</source>
        <translation>Quillon cannot save received messages: the folder %1 cannot be written to (full or read-only). Until this is fixed, messages are not confirmed; the senders will try again later.</translation>
    </message>
</context>
<context>
    <name>TRecipientChoice</name>
    <message>
        <source>Markierungen aufgehoben</source>
        <translation>Marks removed</translation>
    </message>
    <message numerus="yes">
        <source>%n Empfänger</source>
        <translation>
            <numerusform>%n recipient</numerusform>
            <numerusform>%n recipients</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 markiert, %2</source>
        <translation>%1 marked, %2</translation>
    </message>
    <message>
        <source>%1 nicht markiert, %2</source>
        <translation>%1 not marked, %2</translation>
    </message>
    <message numerus="yes">
        <source>%n markiert</source>
        <translation>
            <numerusform>%n marked</numerusform>
            <numerusform>%n marked</numerusform>
        </translation>
    </message>
    <message>
        <source>Abteilung %1, %2</source>
        <translation>Department %1, %2</translation>
    </message>
    <message>
        <source>Abteilung %1, %2, %3 nicht angemeldet</source>
        <translation>Department %1, %2, %3 not logged on</translation>
    </message>
    <message>
        <source>Alle, %1</source>
        <translation>Everyone, %1</translation>
    </message>
    <message>
        <source>%1 nicht markiert</source>
        <translation>%1 not marked</translation>
    </message>
    <message>
        <source>%1 ist nicht mehr angemeldet; %2</source>
        <translation>%1 is no longer logged on; %2</translation>
    </message>
    <message>
        <source>%1 sind nicht mehr angemeldet; %2</source>
        <translation>%1 are no longer logged on; %2</translation>
    </message>
    <message>
        <source>1 Empfänger: %1</source>
        <translation>1 recipient: %1</translation>
    </message>
</context>
<context>
    <name>TRemoteCommands</name>
    <message>
        <source>Fernbefehle werden nicht ausgeführt: </source>
        <translation>Remote commands are not carried out: </translation>
    </message>
</context>
<context>
    <name>TSealing</name>
    <message>
        <source>Nicht gesendet: %1 meldet sich ohne Schlüssel, obwohl bisher verschlüsselt wurde. Ob es wirklich %1 ist, lässt sich so nicht prüfen; unter &quot;Schlüssel prüfen&quot; kann das bewusst angenommen werden.</source>
        <translation>Not sent: %1 signs in without a key although messages were encrypted so far. Whether it really is %1 cannot be checked this way; it can be deliberately accepted under &quot;Check keys&quot;.</translation>
    </message>
    <message>
        <source>Nicht gesendet: %1 meldet sich mit einem anderen Schlüssel als bisher. Bitte die Fingerabdrücke unter &quot;Schlüssel prüfen&quot; vergleichen und den neuen Schlüssel bewusst annehmen.</source>
        <translation>Not sent: %1 signs in with a different key than before. Please compare the fingerprints under &quot;Check keys&quot; and deliberately accept the new key.</translation>
    </message>
    <message>
        <source>Nicht gesendet: %1 verschlüsselt nicht, und der Administrator erlaubt nur verschlüsselte Nachrichten.</source>
        <translation>Not sent: %1 does not encrypt, and the administrator allows only encrypted messages.</translation>
    </message>
    <message>
        <source>Nicht gesendet: Dieser Benutzer hat keinen Schlüssel, und der Administrator erlaubt nur verschlüsselte Nachrichten.</source>
        <translation>Not sent: this user has no key, and the administrator allows only encrypted messages.</translation>
    </message>
    <message>
        <source>Nicht gesendet: Der Schlüssel von %1 ist unbrauchbar.</source>
        <translation>Not sent: the key of %1 is unusable.</translation>
    </message>
    <message>
        <source>Achtung, Absender nicht bestätigt</source>
        <translation>Warning, sender not verified</translation>
    </message>
    <message>
        <source>: Schlüssel geändert. </source>
        <translation>: key changed. </translation>
    </message>
    <message>
        <source>: unverschlüsselt gesendet. </source>
        <translation>: sent unencrypted. </translation>
    </message>
</context>
<context>
    <name>TSessionNotice</name>
    <message>
        <source>keine Taste</source>
        <translation>no key</translation>
    </message>
    <message>
        <source>Wayland-Sitzung: Statt zweimal Strg stoppt %1 die Sprachausgabe. %2 holt das Fenster zurück, %3 sagt die ungelesenen Nachrichten an.</source>
        <translation>Wayland session: instead of Ctrl pressed twice, %1 stops speech. %2 brings the window back, %3 says the number of unread messages.</translation>
    </message>
    <message>
        <source>Wayland-Sitzung: Die Arbeitsfläche bietet keine globalen Tasten, zweimal Strg wirkt nicht. Tastenkürzel der Arbeitsfläche können „quillon --show“, „quillon --unread“ und „quillon --stop-speech“ aufrufen.</source>
        <translation>Wayland session: the desktop offers no global keys, and Ctrl pressed twice does nothing. The desktop&apos;s keyboard shortcuts can run “quillon --show”, “quillon --unread” and “quillon --stop-speech”.</translation>
    </message>
    <message>
        <source>Automatisch abwesend ist aus: Die Arbeitsfläche sagt nicht, wann zuletzt eine Eingabe kam.</source>
        <translation>Automatic away is off: the desktop does not tell when the last input came.</translation>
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
    <message>
        <source>Esc</source>
        <translation>Esc</translation>
    </message>
</context>
<context>
    <name>TStatusWords</name>
    <message>
        <source>Online</source>
        <translation>Online</translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>Offline</translation>
    </message>
    <message>
        <source>Abwesend</source>
        <translation>Away</translation>
    </message>
    <message>
        <source>Beschäftigt</source>
        <translation>Busy</translation>
    </message>
    <message>
        <source> seit </source>
        <translation> since </translation>
    </message>
    <message>
        <source>(Online%1)</source>
        <translation>(Online%1)</translation>
    </message>
    <message>
        <source>(Abwesend%1)</source>
        <translation>(Away%1)</translation>
    </message>
    <message>
        <source>(Beschäftigt%1)</source>
        <translation>(Busy%1)</translation>
    </message>
    <message>
        <source>; Ungelesen: %1</source>
        <translation>; Unread: %1</translation>
    </message>
</context>
<context>
    <name>TUpDown</name>
    <message>
        <source>Höher</source>
        <translation>Up</translation>
    </message>
    <message>
        <source>Niedriger</source>
        <translation>Down</translation>
    </message>
</context>
<context>
    <name>TWaitingDialog</name>
    <message>
        <source>Wartende Nachrichten</source>
        <translation>Waiting messages</translation>
    </message>
    <message>
        <source>&amp;Nachrichten, die auf Zustellung warten:</source>
        <translation>&amp;Messages waiting for delivery:</translation>
    </message>
    <message>
        <source>&amp;Zurückziehen</source>
        <translation>&amp;Withdraw</translation>
    </message>
    <message>
        <source>&amp;Schließen</source>
        <translation>&amp;Close</translation>
    </message>
    <message>
        <source>An %1 auf %2, geschrieben am %3: %4</source>
        <translation>To %1 on %2, written on %3: %4</translation>
    </message>
    <message>
        <source>Keine Nachricht wartet.</source>
        <translation>No message is waiting.</translation>
    </message>
    <message>
        <source>Erneut &amp;versuchen</source>
        <translation>Try a&amp;gain</translation>
    </message>
    <message>
        <source>Angehalten nach %1 Versuchen: %2</source>
        <translation>Held after %1 attempts: %2</translation>
    </message>
</context>
<context>
    <name>quillonctl</name>
    <message>
        <source>%1 braucht einen Wert.</source>
        <translation>%1 needs a value.</translation>
    </message>
    <message>
        <source>--seconds erwartet eine Zahl von 1 bis 3600.</source>
        <translation>--seconds expects a number from 1 to 3600.</translation>
    </message>
    <message>
        <source>--ports erwartet eine Portnummer.</source>
        <translation>--ports expects a port number.</translation>
    </message>
    <message>
        <source>Unbekannte Option %1.</source>
        <translation>Unknown option %1.</translation>
    </message>
    <message>
        <source>Port %1 ist belegt: ein anderes Programm (etwa ein laufendes Quillon) hält ihn. &quot;quillonctl doctor&quot; nennt es.</source>
        <translation>Port %1 is in use: another program (such as a running Quillon) holds it. &quot;quillonctl doctor&quot; names it.</translation>
    </message>
    <message>
        <source>Niemand hat sich in %1 Sekunden gemeldet.</source>
        <translation>Nobody announced themselves within %1 seconds.</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Login</translation>
    </message>
    <message>
        <source>PC</source>
        <translation>PC</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>seit</source>
        <translation>since</translation>
    </message>
    <message>
        <source>Adresse</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>Fingerabdruck</source>
        <translation>Fingerprint</translation>
    </message>
    <message>
        <source>kein Schlüssel</source>
        <translation>no key</translation>
    </message>
    <message>
        <source>send braucht einen Empfänger (PC oder Login).</source>
        <translation>send needs a recipient (PC or login).</translation>
    </message>
    <message>
        <source>Der Text ist leer.</source>
        <translation>The text is empty.</translation>
    </message>
    <message>
        <source>Zugestellt an %1 nach %2 ms.</source>
        <translation>Delivered to %1 after %2 ms.</translation>
    </message>
    <message>
        <source>Nicht zugestellt: %1 hat den Empfang nicht innerhalb von %2 Sekunden bestätigt.</source>
        <translation>Not delivered: %1 did not confirm receipt within %2 seconds.</translation>
    </message>
    <message>
        <source>Die Schlüsseldatei %1 ist nicht lesbar.</source>
        <translation>The key file %1 cannot be read.</translation>
    </message>
    <message>
        <source>Die Schlüsseldatei %1 ist für andere lesbar; wer sie lesen kann, kann Befehle signieren. &quot;chmod 600 %1&quot; und den Schlüssel erneuern (quillonctl keygen).</source>
        <translation>The key file %1 is readable by others; whoever can read it can sign commands. Run &quot;chmod 600 %1&quot; and renew the key (quillonctl keygen).</translation>
    </message>
    <message>
        <source>%1 enthält keinen privaten Schlüssel von quillonctl keygen.</source>
        <translation>%1 does not hold a private key from quillonctl keygen.</translation>
    </message>
    <message>
        <source>keygen braucht --key-file DATEI für den privaten Schlüssel.</source>
        <translation>keygen needs --key-file FILE for the private key.</translation>
    </message>
    <message>
        <source>%1 gibt es schon; ein Schlüssel wird nie überschrieben.</source>
        <translation>%1 already exists; a key is never overwritten.</translation>
    </message>
    <message>
        <source>%1 kann nicht angelegt werden.</source>
        <translation>%1 cannot be created.</translation>
    </message>
    <message>
        <source>%1 konnte nicht geschrieben werden.</source>
        <translation>%1 could not be written.</translation>
    </message>
    <message>
        <source>Der private Schlüssel steht in %1 (nur für seinen Besitzer lesbar). In die Einstellungen des Systems jeder Arbeitsstation (/etc/xdg/Quillon/Quillon.conf, Abschnitt [General]) gehört:</source>
        <translation>The private key is in %1 (readable only by its owner). The system settings of every workstation (/etc/xdg/Quillon/Quillon.conf, section [General]) need:</translation>
    </message>
    <message>
        <source>command braucht ein Ziel: PC, Adresse oder --broadcast.</source>
        <translation>command needs a target: PC, address or --broadcast.</translation>
    </message>
    <message>
        <source>update braucht die Wartezeit in Sekunden, 1 bis 99.</source>
        <translation>update needs the delay in seconds, 1 to 99.</translation>
    </message>
    <message>
        <source>Unbekannter Befehl. Möglich: kick, update SEKUNDEN, loaduser, autostart on|off, ruhezustand.</source>
        <translation>Unknown command. Possible: kick, update SECONDS, loaduser, autostart on|off, ruhezustand.</translation>
    </message>
    <message>
        <source>Ein signierter Befehl braucht den Namen der Arbeitsstation (oder --broadcast für alle), keine Adresse.</source>
        <translation>A signed command needs the workstation&apos;s name (or --broadcast for all), not an address.</translation>
    </message>
    <message>
        <source>Diese Arbeitsstation hat kein Netz mit Broadcast-Adresse.</source>
        <translation>This workstation has no network with a broadcast address.</translation>
    </message>
    <message>
        <source>%1 ist weder zu hören noch im Namensdienst bekannt.</source>
        <translation>%1 is neither heard nor known to the name service.</translation>
    </message>
    <message>
        <source>Es konnte kein UDP-Socket geöffnet werden.</source>
        <translation>No UDP socket could be opened.</translation>
    </message>
    <message>
        <source>Der Befehl konnte nicht gesendet werden.</source>
        <translation>The command could not be sent.</translation>
    </message>
    <message>
        <source>Befehl &quot;%1&quot; an %2 gesendet, %3. Befehle werden nicht beantwortet.</source>
        <translation>Command &quot;%1&quot; sent to %2, %3. Commands are not answered.</translation>
    </message>
    <message>
        <source>signiert für %1</source>
        <translation>signed for %1</translation>
    </message>
    <message>
        <source>Nichts ausgeführt: -h und --help zeigen nur die Hilfe. Ein Text, der mit &quot;-&quot; beginnt, steht nach &quot;--&quot;.</source>
        <translation>Nothing done: -h and --help only show the help. A text that begins with &quot;-&quot; goes after &quot;--&quot;.</translation>
    </message>
    <message>
        <source>Es fehlt ein Befehl.</source>
        <translation>A command is missing.</translation>
    </message>
    <message>
        <source>Unbekannter Befehl %1.</source>
        <translation>Unknown command %1.</translation>
    </message>
    <message>
        <source>Befehle</source>
        <translation>commands</translation>
    </message>
    <message>
        <source>Anwesenheit</source>
        <translation>presence</translation>
    </message>
    <message>
        <source>Nachrichten</source>
        <translation>messages</translation>
    </message>
    <message>
        <source>Empfangsbestätigungen</source>
        <translation>receipts</translation>
    </message>
    <message>
        <source>Diese Arbeitsstation heißt %1; angemeldet ist %2.</source>
        <translation>This workstation is called %1; %2 is signed in.</translation>
    </message>
    <message>
        <source>Netz: Adresse %1, Maske %2.</source>
        <translation>Network: address %1, mask %2.</translation>
    </message>
    <message>
        <source> (Praesenzziele)</source>
        <translation> (Praesenzziele)</translation>
    </message>
    <message>
        <source>Die Anwesenheit geht an niemanden: kein Netz kann Broadcasts senden.</source>
        <translation>The presence goes to nobody: no network can send broadcasts.</translation>
    </message>
    <message>
        <source>Kein Netz mit Broadcast-Adresse: Netzwerkverbindung prüfen.</source>
        <translation>No network with a broadcast address: check the network connection.</translation>
    </message>
    <message>
        <source>Die Anwesenheit geht alle 3 Sekunden an: %1.</source>
        <translation>The presence goes every 3 seconds to: %1.</translation>
    </message>
    <message>
        <source>Port %1 (%2): frei, Quillon läuft hier also nicht.</source>
        <translation>Port %1 (%2): free, so Quillon is not running here.</translation>
    </message>
    <message>
        <source>einem nicht sichtbaren Programm</source>
        <translation>a program that cannot be seen</translation>
    </message>
    <message>
        <source>%1 (PID %2)</source>
        <translation>%1 (PID %2)</translation>
    </message>
    <message>
        <source>Port %1 (%2): gebunden von %3.</source>
        <translation>Port %1 (%2): bound by %3.</translation>
    </message>
    <message>
        <source>Port %1 (%2) hält %3. Solange es den Port hält, kann Quillon dort nichts empfangen: dieses Programm beenden oder auf einen anderen Port legen.</source>
        <translation>Port %1 (%2) is held by %3. As long as it holds the port, Quillon cannot receive anything there: end that program or move it to another port.</translation>
    </message>
    <message>
        <source>Quillon läuft auf dieser Arbeitsstation nicht (kein Port gehört ihm).</source>
        <translation>Quillon is not running on this workstation (it holds no port).</translation>
    </message>
    <message>
        <source>Die Firewall-Regeln sind nicht lesbar (nft und iptables fehlen oder brauchen Administratorrechte).</source>
        <translation>The firewall rules cannot be read (nft and iptables are missing or need administrator rights).</translation>
    </message>
    <message>
        <source>Keine Firewall-Regel verwirft die Ports 18180 bis 18183.</source>
        <translation>No firewall rule drops the ports 18180 to 18183.</translation>
    </message>
    <message>
        <source>Firewall-Regel verwirft Quillons Datagramme: %1</source>
        <translation>Firewall rule drops Quillon&apos;s datagrams: %1</translation>
    </message>
    <message>
        <source>Eine Firewall-Regel (%1) verwirft UDP-Datagramme an die Ports 18180 bis 18183. Die Regel entfernen oder diese Ports freigeben.</source>
        <translation>A firewall rule (%1) drops UDP datagrams to the ports 18180 to 18183. Remove the rule or open these ports.</translation>
    </message>
    <message>
        <source>Ein anderer Rechner (%1) meldet sich ebenfalls als %2. Nachrichten an diesen Namen können den falschen Rechner erreichen: einem der beiden Rechner einen eigenen Namen geben.</source>
        <translation>Another computer (%1) also announces itself as %2. Messages to this name may reach the wrong computer: give one of the two computers a name of its own.</translation>
    </message>
    <message>
        <source>Port %1 ist nicht mitzuhören: ein Programm hält ihn ohne Teilen.</source>
        <translation>Port %1 cannot be listened to: a program holds it without sharing.</translation>
    </message>
    <message>
        <source>In %1 Sekunden gehört: %2.</source>
        <translation>Heard within %1 seconds: %2.</translation>
    </message>
    <message>
        <source>%1 ist zu hören, von %2%3.</source>
        <translation>%1 is heard, from %2%3.</translation>
    </message>
    <message>
        <source> im eigenen Netz</source>
        <translation> in the own network</translation>
    </message>
    <message>
        <source> aus einem anderen Netz</source>
        <translation> from another network</translation>
    </message>
    <message>
        <source>%1 war nicht zu hören, und der Name ist im Namensdienst unbekannt: läuft Quillon dort, und stimmt der Name?</source>
        <translation>%1 was not heard, and the name is unknown to the name service: is Quillon running there, and is the name right?</translation>
    </message>
    <message>
        <source>%1 (%2) liegt in einem anderen Netz und steht in Praesenzziele, ist aber nicht zu hören: läuft Quillon dort, und lässt der Router UDP an Port 18181 durch?</source>
        <translation>%1 (%2) is in another network and listed in Praesenzziele, but is not heard: is Quillon running there, and does the router let UDP to port 18181 through?</translation>
    </message>
    <message>
        <source>%1 (%2) liegt in einem anderen Netz; Broadcasts erreichen es nicht. Abhilfe: in Quillon.conf unter [General] &quot;Praesenzziele=%2&quot; eintragen (eine Seite genügt).</source>
        <translation>%1 (%2) is in another network; broadcasts do not reach it. Remedy: add &quot;Praesenzziele=%2&quot; under [General] in Quillon.conf (one side is enough).</translation>
    </message>
    <message>
        <source>%1 (%2) liegt im eigenen Netz, war aber nicht zu hören: läuft Quillon dort, oder verwirft eine Firewall dort Port 18181?</source>
        <translation>%1 (%2) is in the own network but was not heard: is Quillon running there, or does a firewall there drop port 18181?</translation>
    </message>
    <message>
        <source>Keine Störung gefunden.</source>
        <translation>No fault found.</translation>
    </message>
    <message>
        <source>Gefundene Ursachen:</source>
        <translation>Causes found:</translation>
    </message>
    <message>
        <source>Niemand ist angemeldet.</source>
        <translation>Nobody is signed in.</translation>
    </message>
    <message>
        <source>An %1 von %2 zugestellt; %3 nicht erreicht.</source>
        <translation>Delivered to %1 of %2; %3 not reached.</translation>
    </message>
    <message>
        <source>--department braucht den Namen einer Abteilung.</source>
        <translation>--department needs the name of a department.</translation>
    </message>
    <message>
        <source>--all und --department schließen einander aus.</source>
        <translation>--all and --department exclude each other.</translation>
    </message>
    <message>
        <source>Die Abteilung &quot;%1&quot; steht nicht im Benutzerverzeichnis %2.</source>
        <translation>The department &quot;%1&quot; is not in the user directory %2.</translation>
    </message>
    <message>
        <source>Nicht zugestellt: %1 ist nicht angemeldet.</source>
        <translation>Not delivered: %1 is not logged on.</translation>
    </message>
    <message>
        <source>An %1 von %2 zugestellt; %3 nicht angemeldet, %4 nicht erreicht.</source>
        <translation>Delivered to %1 of %2; %3 not logged on, %4 not reached.</translation>
    </message>
    <message>
        <source>--all und --department gelten nur für send.</source>
        <translation>--all and --department are only for send.</translation>
    </message>
</context>
</TS>
