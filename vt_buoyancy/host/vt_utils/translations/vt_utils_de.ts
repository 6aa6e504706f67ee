<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>VT_DataIO</name>
    <message>
        <source>data type code must be two capital letters or digits</source>
        <translation>der Datentyp muss aus zwei Großbuchstaben oder Ziffern bestehen</translation>
    </message>
    <message>
        <source>cell %1 is outside 1 … %2</source>
        <translation>Zelle %1 liegt außerhalb von 1 … %2</translation>
    </message>
    <message>
        <source>channel must be a capital letter</source>
        <translation>der Kanal muss ein Großbuchstabe sein</translation>
    </message>
    <message>
        <source>wavelength must be a finite non-negative number</source>
        <translation>die Wellenlänge muss eine endliche, nicht negative Zahl sein</translation>
    </message>
    <message>
        <source>description longer than %1 bytes</source>
        <translation>Beschreibung länger als %1 Bytes</translation>
    </message>
    <message>
        <source>no radii</source>
        <translation>keine Radien</translation>
    </message>
    <message>
        <source>no scans</source>
        <translation>keine Scans</translation>
    </message>
    <message>
        <source>radius %1 is not finite or not above the one before it</source>
        <translation>Radius %1 ist nicht endlich oder nicht größer als der vorige</translation>
    </message>
    <message>
        <source>scan %1 has %2 readings for %3 radii</source>
        <translation>Scan %1 hat %2 Messwerte für %3 Radien</translation>
    </message>
    <message>
        <source>scan %1 has an invalid temperature, speed or time</source>
        <translation>Scan %1 hat eine ungültige Temperatur, Drehzahl oder Zeit</translation>
    </message>
    <message>
        <source>%1 bytes, larger than the limit of %2 bytes for a run data file</source>
        <translation>%1 Bytes, größer als die Grenze von %2 Bytes für eine Laufdatendatei</translation>
    </message>
    <message>
        <source>truncated: %1 bytes, too short to be a run data file</source>
        <translation>abgeschnitten: %1 Bytes, zu kurz für eine Laufdatendatei</translation>
    </message>
    <message>
        <source>not a run data file (wrong magic tag)</source>
        <translation>keine Laufdatendatei (falsche Kennung)</translation>
    </message>
    <message>
        <source>truncated: %1 bytes, a run data file has at least %2</source>
        <translation>abgeschnitten: %1 Bytes, eine Laufdatendatei hat mindestens %2</translation>
    </message>
    <message>
        <source>unsupported format version %1 (this program reads version %2)</source>
        <translation>nicht unterstützte Formatversion %1 (dieses Programm liest Version %2)</translation>
    </message>
    <message>
        <source>corrupt: description length %1 exceeds the limit of %2 bytes</source>
        <translation>beschädigt: Beschreibungslänge %1 übersteigt die Grenze von %2 Bytes</translation>
    </message>
    <message>
        <source>counts do not match the file size: description %1 bytes, %2 points, %3 scans, but the file has %4 bytes</source>
        <translation>Anzahlen passen nicht zur Dateigröße: Beschreibung %1 Bytes, %2 Punkte, %3 Scans, aber die Datei hat %4 Bytes</translation>
    </message>
    <message>
        <source>truncated: the description of %1 bytes and the counts run past the end of the %2-byte file</source>
        <translation>abgeschnitten: die Beschreibung von %1 Bytes und die Anzahlen reichen über das Ende der Datei von %2 Bytes hinaus</translation>
    </message>
    <message>
        <source>truncated or corrupt: the header announces %1 points and %2 scans, more than the %3 bytes of the file hold</source>
        <translation>abgeschnitten oder beschädigt: der Kopf kündigt %1 Punkte und %2 Scans an, mehr als die %3 Bytes der Datei fassen</translation>
    </message>
    <message>
        <source>checksum mismatch, the file is corrupt (%1 bytes more than the header announces)</source>
        <translation>Prüfsumme falsch, die Datei ist beschädigt (%1 Bytes mehr als im Kopf angekündigt)</translation>
    </message>
    <message>
        <source>checksum mismatch, the file is corrupt</source>
        <translation>Prüfsumme falsch, die Datei ist beschädigt</translation>
    </message>
    <message>
        <source>: cannot be opened (</source>
        <translation>: kann nicht geöffnet werden (</translation>
    </message>
    <message>
        <source>: %1 bytes, larger than the limit of %2 bytes for a run data file</source>
        <translation>: %1 Bytes, größer als die Grenze von %2 Bytes für eine Laufdatendatei</translation>
    </message>
    <message>
        <source>: cannot be read (</source>
        <translation>: kann nicht gelesen werden (</translation>
    </message>
    <message>
        <source>: no such directory</source>
        <translation>: Verzeichnis existiert nicht</translation>
    </message>
    <message>
        <source>: no files of the form *.auc</source>
        <translation>: keine Dateien der Form *.auc</translation>
    </message>
</context>
<context>
    <name>VT_RunDescription</name>
    <message>
        <source>: run description file is missing</source>
        <translation>: Laufbeschreibungsdatei fehlt</translation>
    </message>
    <message>
        <source>: cannot be opened (</source>
        <translation>: kann nicht geöffnet werden (</translation>
    </message>
    <message>
        <source>: not a well-formed run description (line %1: %2)</source>
        <translation>: keine wohlgeformte Laufbeschreibung (Zeile %1: %2)</translation>
    </message>
</context>
</TS>
