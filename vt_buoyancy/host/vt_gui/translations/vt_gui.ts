<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1">
<context>
    <name>VT_Disk_DB_Controls</name>
    <message>
        <location filename="../vt_disk_db_controls.cpp" line="15"/>
        <source>Disk</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../vt_disk_db_controls.cpp" line="16"/>
        <source>Database</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../vt_disk_db_controls.cpp" line="22"/>
        <source>Load runs from the run directory on disk</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../vt_disk_db_controls.cpp" line="23"/>
        <source>Load runs from the database</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VT_Editor</name>
    <message>
        <location filename="../vt_editor.cpp" line="25"/>
        <source>Report</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../vt_editor.cpp" line="36"/>
        <source>&amp;File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../vt_editor.cpp" line="38"/>
        <source>&amp;Open...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../vt_editor.cpp" line="40"/>
        <source>&amp;Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../vt_editor.cpp" line="41"/>
        <source>Save &amp;As...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../vt_editor.cpp" line="42"/>
        <source>&amp;Print to PDF...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../vt_editor.cpp" line="44"/>
        <source>&amp;Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../vt_editor.cpp" line="46"/>
        <source>&amp;Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../vt_editor.cpp" line="47"/>
        <source>&amp;Font...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../vt_editor.cpp" line="71"/>
        <location filename="../vt_editor.cpp" line="90"/>
        <source>Report Not Saved</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../vt_editor.cpp" line="72"/>
        <source>The folder
%1
could not be created.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../vt_editor.cpp" line="85"/>
        <location filename="../vt_editor.cpp" line="109"/>
        <source>Report - %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../vt_editor.cpp" line="86"/>
        <source>Saved to %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../vt_editor.cpp" line="91"/>
        <source>The report could not be written to
%1:
%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../vt_editor.cpp" line="100"/>
        <source>File Not Opened</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../vt_editor.cpp" line="101"/>
        <source>The file
%1
could not be read:
%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../vt_editor.cpp" line="133"/>
        <location filename="../vt_editor.cpp" line="146"/>
        <source>Files (%1);;All files (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../vt_editor.cpp" line="135"/>
        <source>Save Report</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../vt_editor.cpp" line="148"/>
        <source>Open Report</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../vt_editor.cpp" line="159"/>
        <source>Print to PDF</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../vt_editor.cpp" line="160"/>
        <source>PDF files (*.pdf)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../vt_editor.cpp" line="172"/>
        <source>Report Font</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VT_Help</name>
    <message>
        <location filename="../vt_help.cpp" line="56"/>
        <source>Help Not Found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../vt_help.cpp" line="57"/>
        <source>The help page &quot;%1&quot; was not found. Looked in:
%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../vt_help.cpp" line="64"/>
        <source>Help</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VT_Investigator</name>
    <message>
        <location filename="../vt_investigator.cpp" line="27"/>
        <source>Select Investigator</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../vt_investigator.cpp" line="34"/>
        <source>Search:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../vt_investigator.cpp" line="36"/>
        <source>part of a name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../vt_investigator.cpp" line="42"/>
        <source>ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../vt_investigator.cpp" line="42"/>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../vt_investigator.cpp" line="42"/>
        <source>E-mail</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../vt_investigator.cpp" line="42"/>
        <source>Level</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../vt_investigator.cpp" line="54"/>
        <source>Select</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../vt_investigator.cpp" line="71"/>
        <source>Could not connect to the database:
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../vt_investigator.cpp" line="75"/>
        <source>The investigators could not be read:
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../vt_investigator.cpp" line="91"/>
        <source>The database lists no investigators yet; the import tool adds them.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <location filename="../vt_investigator.cpp" line="92"/>
        <source>%n investigator(s).</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <location filename="../vt_investigator.cpp" line="121"/>
        <source>No Investigator Selected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../vt_investigator.cpp" line="122"/>
        <source>Select an investigator in the list first.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VT_LoadAUC</name>
    <message>
        <location filename="../vt_load_auc.cpp" line="58"/>
        <source>Load Run Data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../vt_load_auc.cpp" line="67"/>
        <source>Data source:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../vt_load_auc.cpp" line="75"/>
        <source>Run directory:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../vt_load_auc.cpp" line="79"/>
        <source>Folder holding one sub-folder per run, named by its run id</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../vt_load_auc.cpp" line="80"/>
        <source>Browse...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../vt_load_auc.cpp" line="88"/>
        <source>Run ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../vt_load_auc.cpp" line="88"/>
        <source>Date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../vt_load_auc.cpp" line="88"/>
        <source>Experiment Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../vt_load_auc.cpp" line="88"/>
        <source>Triples</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../vt_load_auc.cpp" line="104"/>
        <source>Load</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../vt_load_auc.cpp" line="152"/>
        <source>Run Directory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../vt_load_auc.cpp" line="195"/>
        <source>(unknown)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../vt_load_auc.cpp" line="216"/>
        <source>The run directory &quot;%1&quot; does not exist. Choose another with &quot;Browse...&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../vt_load_auc.cpp" line="248"/>
        <source>No runs (folders holding *.auc files) in &quot;%1&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <location filename="../vt_load_auc.cpp" line="249"/>
        <source>%n run(s) in &quot;%1&quot;.</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <location filename="../vt_load_auc.cpp" line="256"/>
        <source>The database lists runs by investigator, and none is selected: choose one with &quot;Select Investigator&quot; first.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../vt_load_auc.cpp" line="262"/>
        <location filename="../vt_load_auc.cpp" line="344"/>
        <source>Could not connect to the database:
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../vt_load_auc.cpp" line="267"/>
        <source>The list of runs could not be read:
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../vt_load_auc.cpp" line="287"/>
        <source>No runs in the database for investigator %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <location filename="../vt_load_auc.cpp" line="288"/>
        <source>%n run(s) in the database for investigator %1.</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <location filename="../vt_load_auc.cpp" line="296"/>
        <source>No Run Selected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../vt_load_auc.cpp" line="296"/>
        <source>Select a run in the list first.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../vt_load_auc.cpp" line="314"/>
        <location filename="../vt_load_auc.cpp" line="353"/>
        <source>Run Not Loaded</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../vt_load_auc.cpp" line="315"/>
        <source>No data file of run &quot;%1&quot; could be read.

%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../vt_load_auc.cpp" line="316"/>
        <source>The run directory holds no *.auc files.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../vt_load_auc.cpp" line="322"/>
        <source>Files Skipped</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <location filename="../vt_load_auc.cpp" line="323"/>
        <source>%n data file(s) of run &quot;%1&quot; could not be read and were not loaded:

%2</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <location filename="../vt_load_auc.cpp" line="343"/>
        <source>Connection Problem</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../vt_load_auc.cpp" line="354"/>
        <source>Run &quot;%1&quot; could not be read from the database:
%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../vt_load_auc.cpp" line="355"/>
        <source>it holds no data</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VT_Minimize</name>
    <message>
        <location filename="../vt_minimize.cpp" line="51"/>
        <source>Fitting %1 ...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../vt_minimize.cpp" line="52"/>
        <source>the scans</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../vt_minimize.cpp" line="53"/>
        <source>Stop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../vt_minimize.cpp" line="54"/>
        <source>Band fit</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VT_Passwd</name>
    <message>
        <location filename="../vt_passwd.cpp" line="41"/>
        <source>Database Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../vt_passwd.cpp" line="42"/>
        <source>Master password for the database
%1:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VT_Plot</name>
    <message>
        <location filename="../vt_plot.cpp" line="55"/>
        <source>Zoom</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../vt_plot.cpp" line="55"/>
        <source>Zoom on: drag a rectangle to zoom in, right click to zoom out; off: full view</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../vt_plot.cpp" line="57"/>
        <source>Save Image...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../vt_plot.cpp" line="57"/>
        <source>Save the plot as PNG, SVG or PDF</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../vt_plot.cpp" line="61"/>
        <source>Legend</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../vt_plot.cpp" line="61"/>
        <source>Show or hide the legend</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../vt_plot.cpp" line="110"/>
        <source>Save Plot Image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../vt_plot.cpp" line="111"/>
        <source>Images (*.png *.jpg *.svg *.pdf)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../vt_plot.cpp" line="115"/>
        <source>Image Not Saved</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../vt_plot.cpp" line="116"/>
        <source>The plot could not be written to
%1.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VT_RunDetails2</name>
    <message>
        <location filename="../vt_run_details.cpp" line="27"/>
        <source>%1 h %2 min %3 s</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../vt_run_details.cpp" line="30"/>
        <source>%1 min %2 s</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../vt_run_details.cpp" line="31"/>
        <source>%1 s</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../vt_run_details.cpp" line="40"/>
        <source>Run Details: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../vt_run_details.cpp" line="46"/>
        <source>Run ID:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../vt_run_details.cpp" line="48"/>
        <source>Directory:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../vt_run_details.cpp" line="50"/>
        <source>Triples:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../vt_run_details.cpp" line="52"/>
        <source>Cell / Channel / Wavelength:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../vt_run_details.cpp" line="59"/>
        <source>Triple Summary</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../vt_run_details.cpp" line="66"/>
        <source>Scans</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../vt_run_details.cpp" line="69"/>
        <source>Scan</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../vt_run_details.cpp" line="69"/>
        <source>Time (s)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../vt_run_details.cpp" line="69"/>
        <source>Speed (rpm)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../vt_run_details.cpp" line="69"/>
        <source>Temperature (°C)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../vt_run_details.cpp" line="88"/>
        <source>Description: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../vt_run_details.cpp" line="88"/>
        <source>(none)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../vt_run_details.cpp" line="90"/>
        <source>Data type: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../vt_run_details.cpp" line="91"/>
        <source>Scans: %1 of %2 radii</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../vt_run_details.cpp" line="93"/>
        <source>Radius range: %1 to %2 cm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../vt_run_details.cpp" line="110"/>
        <source>Speed steps (rpm): %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../vt_run_details.cpp" line="111"/>
        <source>Duration: %1 (scans from %2 s to %3 s)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../vt_run_details.cpp" line="114"/>
        <source>Temperature: %1 to %2 °C, spread %3 °C</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../vt_run_details.cpp" line="118"/>
        <source>Warning: the temperature spread exceeds the allowed %1 °C; densities may be less accurate.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../vt_run_details.cpp" line="126"/>
        <source>No data loaded.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
