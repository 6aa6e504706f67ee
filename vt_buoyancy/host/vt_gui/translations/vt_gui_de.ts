<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>VT_Disk_DB_Controls</name>
    <message>
        <source>Disk</source>
        <translation>Festplatte</translation>
    </message>
    <message>
        <source>Database</source>
        <translation>Datenbank</translation>
    </message>
    <message>
        <source>Load runs from the run directory on disk</source>
        <translation>Läufe aus dem Laufverzeichnis auf der Festplatte laden</translation>
    </message>
    <message>
        <source>Load runs from the database</source>
        <translation>Läufe aus der Datenbank laden</translation>
    </message>
</context>
<context>
    <name>VT_Editor</name>
    <message>
        <source>Report</source>
        <translation>Bericht</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Open...</source>
        <translation>Ö&amp;ffnen …</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Speichern</translation>
    </message>
    <message>
        <source>Save &amp;As...</source>
        <translation>Speichern &amp;unter …</translation>
    </message>
    <message>
        <source>&amp;Print to PDF...</source>
        <translation>Als &amp;PDF drucken …</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>S&amp;chließen</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>&amp;Font...</source>
        <translation>Schrift&amp;art …</translation>
    </message>
    <message>
        <source>Report Not Saved</source>
        <translation>Bericht nicht gespeichert</translation>
    </message>
    <message>
        <source>The folder
%1
could not be created.</source>
        <translation>Der Ordner
%1
konnte nicht angelegt werden.</translation>
    </message>
    <message>
        <source>Report - %1</source>
        <translation>Bericht – %1</translation>
    </message>
    <message>
        <source>Saved to %1</source>
        <translation>Gespeichert in %1</translation>
    </message>
    <message>
        <source>The report could not be written to
%1:
%2</source>
        <translation>Der Bericht konnte nicht geschrieben werden nach
%1:
%2</translation>
    </message>
    <message>
        <source>File Not Opened</source>
        <translation>Datei nicht geöffnet</translation>
    </message>
    <message>
        <source>The file
%1
could not be read:
%2</source>
        <translation>Die Datei
%1
konnte nicht gelesen werden:
%2</translation>
    </message>
    <message>
        <source>Files (%1);;All files (*)</source>
        <translation>Dateien (%1);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Save Report</source>
        <translation>Bericht speichern</translation>
    </message>
    <message>
        <source>Open Report</source>
        <translation>Bericht öffnen</translation>
    </message>
    <message>
        <source>Print to PDF</source>
        <translation>Als PDF drucken</translation>
    </message>
    <message>
        <source>PDF files (*.pdf)</source>
        <translation>PDF-Dateien (*.pdf)</translation>
    </message>
    <message>
        <source>Report Font</source>
        <translation>Schriftart des Berichts</translation>
    </message>
</context>
<context>
    <name>VT_Help</name>
    <message>
        <source>Help Not Found</source>
        <translation>Hilfe nicht gefunden</translation>
    </message>
    <message>
        <source>The help page &quot;%1&quot; was not found. Looked in:
%2</source>
        <translation>Die Hilfeseite „%1“ wurde nicht gefunden. Gesucht in:
%2</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
</context>
<context>
    <name>VT_Investigator</name>
    <message>
        <source>Select Investigator</source>
        <translation>Bearbeiter wählen</translation>
    </message>
    <message>
        <source>Search:</source>
        <translation>Suchen:</translation>
    </message>
    <message>
        <source>part of a name</source>
        <translation>Teil eines Namens</translation>
    </message>
    <message>
        <source>ID</source>
        <translation>ID</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>E-mail</source>
        <translation>E-Mail</translation>
    </message>
    <message>
        <source>Level</source>
        <translation>Stufe</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>Wählen</translation>
    </message>
    <message>
        <source>Could not connect to the database:
%1</source>
        <translation>Keine Verbindung zur Datenbank:
%1</translation>
    </message>
    <message>
        <source>The investigators could not be read:
%1</source>
        <translation>Die Bearbeiter konnten nicht gelesen werden:
%1</translation>
    </message>
    <message>
        <source>The database lists no investigators yet; the import tool adds them.</source>
        <translation>Die Datenbank führt noch keine Bearbeiter; das Importwerkzeug legt sie an.</translation>
    </message>
    <message numerus="yes">
        <source>%n investigator(s).</source>
        <translation>
            <numerusform>%n Bearbeiter.</numerusform>
            <numerusform>%n Bearbeiter.</numerusform>
        </translation>
    </message>
    <message>
        <source>No Investigator Selected</source>
        <translation>Kein Bearbeiter gewählt</translation>
    </message>
    <message>
        <source>Select an investigator in the list first.</source>
        <translation>Bitte zuerst einen Bearbeiter in der Liste wählen.</translation>
    </message>
</context>
<context>
    <name>VT_LoadAUC</name>
    <message>
        <source>Load Run Data</source>
        <translation>Laufdaten laden</translation>
    </message>
    <message>
        <source>Data source:</source>
        <translation>Datenquelle:</translation>
    </message>
    <message>
        <source>Run directory:</source>
        <translation>Laufverzeichnis:</translation>
    </message>
    <message>
        <source>Folder holding one sub-folder per run, named by its run id</source>
        <translation>Ordner mit einem Unterordner je Lauf, benannt nach der Lauf-ID</translation>
    </message>
    <message>
        <source>Browse...</source>
        <translation>Durchsuchen …</translation>
    </message>
    <message>
        <source>Run ID</source>
        <translation>Lauf-ID</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Datum</translation>
    </message>
    <message>
        <source>Experiment Type</source>
        <translation>Versuchsart</translation>
    </message>
    <message>
        <source>Triples</source>
        <translation>Tripel</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>Laden</translation>
    </message>
    <message>
        <source>Run Directory</source>
        <translation>Laufverzeichnis</translation>
    </message>
    <message>
        <source>(unknown)</source>
        <translation>(unbekannt)</translation>
    </message>
    <message>
        <source>The run directory &quot;%1&quot; does not exist. Choose another with &quot;Browse...&quot;.</source>
        <translation>Das Laufverzeichnis „%1“ existiert nicht. Bitte mit „Durchsuchen …“ ein anderes wählen.</translation>
    </message>
    <message>
        <source>No runs (folders holding *.auc files) in &quot;%1&quot;.</source>
        <translation>Keine Läufe (Ordner mit *.auc-Dateien) in „%1“.</translation>
    </message>
    <message numerus="yes">
        <source>%n run(s) in &quot;%1&quot;.</source>
        <translation>
            <numerusform>%n Lauf in „%1“.</numerusform>
            <numerusform>%n Läufe in „%1“.</numerusform>
        </translation>
    </message>
    <message>
        <source>The database lists runs by investigator, and none is selected: choose one with &quot;Select Investigator&quot; first.</source>
        <translation>Die Datenbank führt Läufe je Bearbeiter, und keiner ist gewählt: bitte zuerst mit „Bearbeiter wählen“ einen wählen.</translation>
    </message>
    <message>
        <source>Could not connect to the database:
%1</source>
        <translation>Keine Verbindung zur Datenbank:
%1</translation>
    </message>
    <message>
        <source>The list of runs could not be read:
%1</source>
        <translation>Die Liste der Läufe konnte nicht gelesen werden:
%1</translation>
    </message>
    <message>
        <source>No runs in the database for investigator %1.</source>
        <translation>Keine Läufe in der Datenbank für Bearbeiter %1.</translation>
    </message>
    <message numerus="yes">
        <source>%n run(s) in the database for investigator %1.</source>
        <translation>
            <numerusform>%n Lauf in der Datenbank für Bearbeiter %1.</numerusform>
            <numerusform>%n Läufe in der Datenbank für Bearbeiter %1.</numerusform>
        </translation>
    </message>
    <message>
        <source>No Run Selected</source>
        <translation>Kein Lauf gewählt</translation>
    </message>
    <message>
        <source>Select a run in the list first.</source>
        <translation>Bitte zuerst einen Lauf in der Liste wählen.</translation>
    </message>
    <message>
        <source>Run Not Loaded</source>
        <translation>Lauf nicht geladen</translation>
    </message>
    <message>
        <source>No data file of run &quot;%1&quot; could be read.

%2</source>
        <translation>Keine Datendatei des Laufs „%1“ konnte gelesen werden.

%2</translation>
    </message>
    <message>
        <source>The run directory holds no *.auc files.</source>
        <translation>Das Laufverzeichnis enthält keine *.auc-Dateien.</translation>
    </message>
    <message>
        <source>Files Skipped</source>
        <translation>Dateien übersprungen</translation>
    </message>
    <message numerus="yes">
        <source>%n data file(s) of run &quot;%1&quot; could not be read and were not loaded:

%2</source>
        <translation>
            <numerusform>%n Datendatei des Laufs „%1“ konnte nicht gelesen werden und wurde nicht geladen:

%2</numerusform>
            <numerusform>%n Datendateien des Laufs „%1“ konnten nicht gelesen werden und wurden nicht geladen:

%2</numerusform>
        </translation>
    </message>
    <message>
        <source>Connection Problem</source>
        <translation>Verbindungsproblem</translation>
    </message>
    <message>
        <source>Run &quot;%1&quot; could not be read from the database:
%2</source>
        <translation>Lauf „%1“ konnte nicht aus der Datenbank gelesen werden:
%2</translation>
    </message>
    <message>
        <source>it holds no data</source>
        <translation>er enthält keine Daten</translation>
    </message>
</context>
<context>
    <name>VT_Minimize</name>
    <message>
        <source>Fitting %1 ...</source>
        <translation>Anpassung von %1 …</translation>
    </message>
    <message>
        <source>the scans</source>
        <translation>den Scans</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Anhalten</translation>
    </message>
    <message>
        <source>Band fit</source>
        <translation>Bandenanpassung</translation>
    </message>
</context>
<context>
    <name>VT_Passwd</name>
    <message>
        <source>Database Password</source>
        <translation>Datenbankpasswort</translation>
    </message>
    <message>
        <source>Master password for the database
%1:</source>
        <translation>Hauptpasswort für die Datenbank
%1:</translation>
    </message>
</context>
<context>
    <name>VT_Plot</name>
    <message>
        <source>Zoom</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>Zoom on: drag a rectangle to zoom in, right click to zoom out; off: full view</source>
        <translation>Zoom an: Rechteck ziehen zum Vergrößern, Rechtsklick zum Verkleinern; aus: ganze Ansicht</translation>
    </message>
    <message>
        <source>Save Image...</source>
        <translation>Bild speichern …</translation>
    </message>
    <message>
        <source>Save the plot as PNG, SVG or PDF</source>
        <translation>Das Diagramm als PNG, SVG oder PDF speichern</translation>
    </message>
    <message>
        <source>Legend</source>
        <translation>Legende</translation>
    </message>
    <message>
        <source>Show or hide the legend</source>
        <translation>Legende ein- oder ausblenden</translation>
    </message>
    <message>
        <source>Save Plot Image</source>
        <translation>Diagramm als Bild speichern</translation>
    </message>
    <message>
        <source>Images (*.png *.jpg *.svg *.pdf)</source>
        <translation>Bilder (*.png *.jpg *.svg *.pdf)</translation>
    </message>
    <message>
        <source>Image Not Saved</source>
        <translation>Bild nicht gespeichert</translation>
    </message>
    <message>
        <source>The plot could not be written to
%1.</source>
        <translation>Das Diagramm konnte nicht geschrieben werden nach
%1.</translation>
    </message>
</context>
<context>
    <name>VT_RunDetails2</name>
    <message>
        <source>%1 h %2 min %3 s</source>
        <translation>%1 h %2 min %3 s</translation>
    </message>
    <message>
        <source>%1 min %2 s</source>
        <translation>%1 min %2 s</translation>
    </message>
    <message>
        <source>%1 s</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>Run Details: %1</source>
        <translation>Laufdetails: %1</translation>
    </message>
    <message>
        <source>Run ID:</source>
        <translation>Lauf-ID:</translation>
    </message>
    <message>
        <source>Directory:</source>
        <translation>Verzeichnis:</translation>
    </message>
    <message>
        <source>Triples:</source>
        <translation>Tripel:</translation>
    </message>
    <message>
        <source>Cell / Channel / Wavelength:</source>
        <translation>Zelle / Kanal / Wellenlänge:</translation>
    </message>
    <message>
        <source>Triple Summary</source>
        <translation>Übersicht des Tripels</translation>
    </message>
    <message>
        <source>Scans</source>
        <translation>Scans</translation>
    </message>
    <message>
        <source>Scan</source>
        <translation>Scan</translation>
    </message>
    <message>
        <source>Time (s)</source>
        <translation>Zeit (s)</translation>
    </message>
    <message>
        <source>Speed (rpm)</source>
        <translation>Drehzahl (U/min)</translation>
    </message>
    <message>
        <source>Temperature (°C)</source>
        <translation>Temperatur (°C)</translation>
    </message>
    <message>
        <source>Description: %1</source>
        <translation>Beschreibung: %1</translation>
    </message>
    <message>
        <source>(none)</source>
        <translation>(keine)</translation>
    </message>
    <message>
        <source>Data type: %1</source>
        <translation>Datentyp: %1</translation>
    </message>
    <message>
        <source>Scans: %1 of %2 radii</source>
        <translation>Scans: %1 mit je %2 Radien</translation>
    </message>
    <message>
        <source>Radius range: %1 to %2 cm</source>
        <translation>Radiusbereich: %1 bis %2 cm</translation>
    </message>
    <message>
        <source>Speed steps (rpm): %1</source>
        <translation>Drehzahlstufen (U/min): %1</translation>
    </message>
    <message>
        <source>Duration: %1 (scans from %2 s to %3 s)</source>
        <translation>Dauer: %1 (Scans von %2 s bis %3 s)</translation>
    </message>
    <message>
        <source>Temperature: %1 to %2 °C, spread %3 °C</source>
        <translation>Temperatur: %1 bis %2 °C, Spanne %3 °C</translation>
    </message>
    <message>
        <source>Warning: the temperature spread exceeds the allowed %1 °C; densities may be less accurate.</source>
        <translation>Warnung: die Temperaturspanne übersteigt die erlaubten %1 °C; die Dichten können ungenauer sein.</translation>
    </message>
    <message>
        <source>No data loaded.</source>
        <translation>Keine Daten geladen.</translation>
    </message>
</context>
</TS>
