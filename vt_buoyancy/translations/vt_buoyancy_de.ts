<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>VT_Buoyancy</name>
    <message>
        <source>No meniscus has been picked for this triple: choose &quot;Select meniscus&quot; and Control + click the meniscus on the plot.</source>
        <translation>Für dieses Tripel ist noch kein Meniskus gewählt: „Meniskus wählen“ einstellen und den Meniskus im Diagramm mit Strg + Klick markieren.</translation>
    </message>
    <message>
        <source>The meniscus (%1 cm) must lie before the cell bottom (%2 cm).</source>
        <translation>Der Meniskus (%1 cm) muss vor dem Zellboden (%2 cm) liegen.</translation>
    </message>
    <message>
        <source>The peak (%1 cm) must lie between the meniscus (%2 cm) and the cell bottom (%3 cm); no density is computed.</source>
        <translation>Der Peak (%1 cm) muss zwischen Meniskus (%2 cm) und Zellboden (%3 cm) liegen; es wird keine Dichte berechnet.</translation>
    </message>
    <message>
        <source>n/a</source>
        <translation>k. A.</translation>
    </message>
    <message>
        <source>Export CSV</source>
        <translation>CSV exportieren</translation>
    </message>
    <message>
        <source>CSV files (*.csv);;All files (*)</source>
        <translation>CSV-Dateien (*.csv);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>CSV Not Written</source>
        <translation>CSV nicht geschrieben</translation>
    </message>
    <message>
        <source>The data points could not be written to
%1:
%2</source>
        <translation>Die Datenpunkte konnten nicht geschrieben werden nach
%1:
%2</translation>
    </message>
    <message>
        <source>Run %1, %2, %3 rpm</source>
        <translation>Lauf %1, %2, %3 U/min</translation>
    </message>
    <message>
        <source>Save Plot Image</source>
        <translation>Diagramm als Bild speichern</translation>
    </message>
    <message>
        <source>Images (*.png *.svg *.pdf)</source>
        <translation>Bilder (*.png *.svg *.pdf)</translation>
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
    <message>
        <source>Meniscus</source>
        <translation>Meniskus</translation>
    </message>
    <message>
        <source>Peak</source>
        <translation>Peak</translation>
    </message>
    <message>
        <source>Loading another run</source>
        <translation>Das Laden eines anderen Laufs</translation>
    </message>
    <message>
        <source>No Files Found</source>
        <translation>Keine Dateien gefunden</translation>
    </message>
    <message>
        <source>There were no files of the form *.auc
found in the specified directory.</source>
        <translation>Im angegebenen Verzeichnis wurden keine
Dateien der Form *.auc gefunden.</translation>
    </message>
    <message>
        <source>Connection Problem</source>
        <translation>Verbindungsproblem</translation>
    </message>
    <message>
        <source>Could not connect to database 
</source>
        <translation>Keine Verbindung zur Datenbank 
</translation>
    </message>
    <message>
        <source>Wrong Type of Data</source>
        <translation>Falsche Art von Daten</translation>
    </message>
    <message>
        <source>This analysis program requires data of type &quot;Buoyancy&quot;.
Please load a different dataset with the correct type.</source>
        <translation>Dieses Auswerteprogramm benötigt Daten vom Typ „Buoyancy“.
Bitte laden Sie einen anderen Datensatz des richtigen Typs.</translation>
    </message>
    <message>
        <source>Fluorescence Data</source>
        <translation>Fluoreszenzdaten</translation>
    </message>
    <message>
        <source>Fluorescence Intensity</source>
        <translation>Fluoreszenzintensität</translation>
    </message>
    <message>
        <source>Absorbance Data</source>
        <translation>Absorptionsdaten</translation>
    </message>
    <message>
        <source>Absorbance</source>
        <translation>Absorption</translation>
    </message>
    <message>
        <source>Interference Data</source>
        <translation>Interferenzdaten</translation>
    </message>
    <message>
        <source>Fringes</source>
        <translation>Streifen</translation>
    </message>
    <message>
        <source>Temperature Problem</source>
        <translation>Temperaturproblem</translation>
    </message>
    <message>
        <source>The temperature in this run varied over the course
of the run to a larger extent than allowed by the
current threshold (</source>
        <translation>Die Temperatur dieses Laufs schwankte im Verlauf
des Laufs stärker, als die aktuelle Schwelle
erlaubt (</translation>
    </message>
    <message>
        <source>. The accuracy of experimental
results may be affected significantly.</source>
        <translation>). Die Genauigkeit der Ergebnisse
kann deutlich beeinträchtigt sein.</translation>
    </message>
    <message>
        <source>The field is empty; enter a number.</source>
        <translation>Das Feld ist leer; bitte eine Zahl eingeben.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a number; write it with digits and a decimal point, for example 1.30.</source>
        <translation>„%1“ ist keine Zahl; bitte mit Ziffern und Dezimalpunkt schreiben, zum Beispiel 1.30.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a number; write it with digits and a decimal point or &quot;%2&quot;, for example 1.30 or %3.</source>
        <translation>„%1“ ist keine Zahl; bitte mit Ziffern und Dezimalpunkt oder „%2“ schreiben, zum Beispiel 1.30 oder %3.</translation>
    </message>
    <message>
        <source>Vantora Buoyant Density Equilibrium Analysis Report:
</source>
        <translation>Vantora-Bericht zur Auswertung des Schwebedichte-Gleichgewichts:
</translation>
    </message>
    <message>
        <source>Date and time:	</source>
        <translation>Datum und Uhrzeit:	</translation>
    </message>
    <message>
        <source>Investigator:	</source>
        <translation>Bearbeiter:	</translation>
    </message>
    <message>
        <source>Run:		</source>
        <translation>Lauf:		</translation>
    </message>
    <message>
        <source>Program:	</source>
        <translation>Programm:	</translation>
    </message>
    <message>
        <source>Peak </source>
        <translation>Peak </translation>
    </message>
    <message>
        <source> from experiment &quot;</source>
        <translation> aus Experiment „</translation>
    </message>
    <message>
        <source>Sample location:	</source>
        <translation>Probenort:	</translation>
    </message>
    <message>
        <source>Sample description:	</source>
        <translation>Probenbeschreibung:	</translation>
    </message>
    <message>
        <source>Rotor speed:	</source>
        <translation>Rotordrehzahl:	</translation>
    </message>
    <message>
        <source> rpm, (Rotor stretch: </source>
        <translation> U/min, (Rotordehnung: </translation>
    </message>
    <message>
        <source> cm)</source>
        <translation> cm)</translation>
    </message>
    <message>
        <source>Peak position:	</source>
        <translation>Peakposition:	</translation>
    </message>
    <message>
        <source> cm</source>
        <translation> cm</translation>
    </message>
    <message>
        <source>Peak density:	</source>
        <translation>Peakdichte:	</translation>
    </message>
    <message>
        <source> g/ml</source>
        <translation> g/ml</translation>
    </message>
    <message>
        <source>Peak vbar:		</source>
        <translation>Peak-vbar:		</translation>
    </message>
    <message>
        <source> ml/g</source>
        <translation> ml/g</translation>
    </message>
    <message>
        <source>Buffer density:	</source>
        <translation>Pufferdichte:	</translation>
    </message>
    <message>
        <source>Meniscus position:	</source>
        <translation>Meniskusposition:	</translation>
    </message>
    <message>
        <source>Bottom of cell:	</source>
        <translation>Zellboden:	</translation>
    </message>
    <message>
        <source> cm (Centerpiece bottom at rest: </source>
        <translation> cm (Mittelstückboden in Ruhe: </translation>
    </message>
    <message>
        <source>Temperature:	</source>
        <translation>Temperatur:	</translation>
    </message>
    <message>
        <source> °C</source>
        <translation> °C</translation>
    </message>
    <message>
        <source>Gradient-forming
material details:</source>
        <translation>Gradientenbildendes
Material:</translation>
    </message>
    <message>
        <source>Molecular weight:	</source>
        <translation>Molmasse:	</translation>
    </message>
    <message>
        <source> g/mol</source>
        <translation> g/mol</translation>
    </message>
    <message>
        <source>Loading density:	</source>
        <translation>Beladungsdichte:	</translation>
    </message>
    <message>
        <source>vbar:		</source>
        <translation>vbar:		</translation>
    </message>
    <message>
        <source>Saved Data Points</source>
        <translation>Gespeicherte Datenpunkte</translation>
    </message>
    <message>
        <source>#</source>
        <translation>Nr.</translation>
    </message>
    <message>
        <source>Cell / Channel / Wavelength</source>
        <translation>Zelle / Kanal / Wellenlänge</translation>
    </message>
    <message>
        <source>Peak name</source>
        <translation>Peakname</translation>
    </message>
    <message>
        <source>Radius (cm)</source>
        <translation>Radius (cm)</translation>
    </message>
    <message>
        <source>Density (g/ml)</source>
        <translation>Dichte (g/ml)</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Delete the selected data points</source>
        <translation>Die ausgewählten Datenpunkte löschen</translation>
    </message>
    <message>
        <source>Undo Last Save</source>
        <translation>Letztes Speichern zurücknehmen</translation>
    </message>
    <message>
        <source>Export CSV...</source>
        <translation>CSV exportieren …</translation>
    </message>
    <message>
        <source>Write every field of all saved data points to a CSV file for a spreadsheet</source>
        <translation>Alle Felder aller gespeicherten Datenpunkte in eine CSV-Datei für eine Tabellenkalkulation schreiben</translation>
    </message>
    <message>
        <source>Unsaved Data Points</source>
        <translation>Ungesicherte Datenpunkte</translation>
    </message>
    <message>
        <source>%1 discards the saved data points.
Data points in no saved report or CSV export: %2.
Discard them?</source>
        <translation>%1 verwirft die gespeicherten Datenpunkte.
Datenpunkte, die in keinem gesicherten Bericht und keinem CSV-Export stehen: %2.
Verwerfen?</translation>
    </message>
    <message>
        <source>Peak Already Saved</source>
        <translation>Peak bereits gespeichert</translation>
    </message>
    <message>
        <source>The peak at %1 cm of %2 at %3 rpm is already saved as data point %4.
Save it once more?</source>
        <translation>Der Peak bei %1 cm von %2 bei %3 U/min ist bereits als Datenpunkt %4 gespeichert.
Noch einmal speichern?</translation>
    </message>
    <message>
        <source>Closing the window</source>
        <translation>Das Schließen des Fensters</translation>
    </message>
    <message>
        <source>Raw Data at </source>
        <translation>Rohdaten bei </translation>
    </message>
    <message>
        <source> seconds</source>
        <translation> Sekunden</translation>
    </message>
    <message>
        <source>[AUTO] Buoyancy Equilibrium Data Analysis</source>
        <translation>[AUTO] Auswertung von Schwebedichte-Gleichgewichtsläufen</translation>
    </message>
    <message>
        <source>Buoyancy Equilibrium Data Analysis</source>
        <translation>Auswertung von Schwebedichte-Gleichgewichtsläufen</translation>
    </message>
    <message>
        <source>Dataset Info:</source>
        <translation>Datensatz:</translation>
    </message>
    <message>
        <source>Select Investigator</source>
        <translation>Bearbeiter wählen</translation>
    </message>
    <message>
        <source>Investigator</source>
        <translation>Bearbeiter</translation>
    </message>
    <message>
        <source>Load Data</source>
        <translation>Daten laden</translation>
    </message>
    <message>
        <source>Run Details</source>
        <translation>Laufdetails</translation>
    </message>
    <message>
        <source>Cell / Channel / Wavelength:</source>
        <translation>Zelle / Kanal / Wellenlänge:</translation>
    </message>
    <message>
        <source>Speed Step (RPM) of triple:</source>
        <translation>Drehzahlstufe (U/min) des Tripels:</translation>
    </message>
    <message>
        <source>Scan Focus:</source>
        <translation>Hervorgehobener Scan:</translation>
    </message>
    <message>
        <source>Select meniscus</source>
        <translation>Meniskus wählen</translation>
    </message>
    <message>
        <source>Select peak position</source>
        <translation>Peakposition wählen</translation>
    </message>
    <message>
        <source>Experiment Parameters</source>
        <translation>Versuchsparameter</translation>
    </message>
    <message>
        <source>Meniscus Position (cm):</source>
        <translation>Meniskusposition (cm):</translation>
    </message>
    <message>
        <source>Rotor Stretch (cm):</source>
        <translation>Rotordehnung (cm):</translation>
    </message>
    <message>
        <source>Centerpiece Bottom (cm):</source>
        <translation>Mittelstückboden (cm):</translation>
    </message>
    <message>
        <source>Speed-corrected Bottom (cm):</source>
        <translation>Boden bei Drehzahl (cm):</translation>
    </message>
    <message>
        <source>Loading Density (g/ml):</source>
        <translation>Beladungsdichte (g/ml):</translation>
    </message>
    <message>
        <source>Buffer Density (g/ml):</source>
        <translation>Pufferdichte (g/ml):</translation>
    </message>
    <message>
        <source>Gradient Mat. vbar (ml/g):</source>
        <translation>Gradientenmat. vbar (ml/g):</translation>
    </message>
    <message>
        <source>Gradient Mat. MW (g/mol):</source>
        <translation>Gradientenmat. Molmasse (g/mol):</translation>
    </message>
    <message>
        <source>Temperature (°C):</source>
        <translation>Temperatur (°C):</translation>
    </message>
    <message>
        <source>Peak Parameters</source>
        <translation>Peakparameter</translation>
    </message>
    <message>
        <source>Peak name/label:</source>
        <translation>Peakname/-bezeichnung:</translation>
    </message>
    <message>
        <source>Peak Position (cm):</source>
        <translation>Peakposition (cm):</translation>
    </message>
    <message>
        <source>Peak Density (g/ml):</source>
        <translation>Peakdichte (g/ml):</translation>
    </message>
    <message>
        <source>Peak vbar (ml/g):</source>
        <translation>Peak-vbar (ml/g):</translation>
    </message>
    <message>
        <source>Input problems</source>
        <translation>Eingabeprobleme</translation>
    </message>
    <message>
        <source>Save Datapoint</source>
        <translation>Datenpunkt speichern</translation>
    </message>
    <message>
        <source>Write Report</source>
        <translation>Bericht schreiben</translation>
    </message>
    <message>
        <source>View Reports</source>
        <translation>Berichte anzeigen</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Zurücksetzen</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Radius (in cm)</source>
        <translation>Radius (in cm)</translation>
    </message>
    <message>
        <source>Position std. error (cm):</source>
        <translation>Standardfehler Position (cm):</translation>
    </message>
    <message>
        <source>Density std. error (g/ml):</source>
        <translation>Standardfehler Dichte (g/ml):</translation>
    </message>
    <message>
        <source>Re-evaluate</source>
        <translation>Neu auswerten</translation>
    </message>
    <message>
        <source>%1 of %2 saved points use earlier parameter values; &quot;Re-evaluate&quot; recomputes them with the fields as they are now.</source>
        <translation>%1 von %2 gespeicherten Punkten beruhen auf früheren Parameterwerten; „Neu auswerten“ berechnet sie mit den Feldern neu, wie sie jetzt sind.</translation>
    </message>
    <message numerus="yes">
        <source>Re-evaluated the saved points: %n changed.</source>
        <translation>
            <numerusform>Gespeicherte Punkte neu ausgewertet: %n geändert.</numerusform>
            <numerusform>Gespeicherte Punkte neu ausgewertet: %n geändert.</numerusform>
        </translation>
    </message>
    <message>
        <source>Band fit %1 of %2 running …</source>
        <translation>Bandenanpassung %1 von %2 läuft …</translation>
    </message>
    <message>
        <source>Band fits done: %1 triple(s), %2 failed.</source>
        <translation>Bandenanpassungen fertig: %1 Tripel, %2 fehlgeschlagen.</translation>
    </message>
    <message>
        <source>there were no readings to fit</source>
        <translation>es gab keine Messwerte anzupassen</translation>
    </message>
    <message>
        <source>it did not converge within %1 model evaluations</source>
        <translation>sie konvergierte nicht innerhalb von %1 Modellauswertungen</translation>
    </message>
    <message>
        <source>it diverged (the model could not be evaluated)</source>
        <translation>sie divergierte (das Modell ließ sich nicht auswerten)</translation>
    </message>
    <message>
        <source>it was stopped</source>
        <translation>sie wurde abgebrochen</translation>
    </message>
    <message>
        <source>it was not run</source>
        <translation>sie wurde nicht ausgeführt</translation>
    </message>
    <message>
        <source>Run Description Missing</source>
        <translation>Laufbeschreibung fehlt</translation>
    </message>
    <message>
        <source>The run description of this run is missing or cannot be opened:
</source>
        <translation>Die Laufbeschreibung dieses Laufs fehlt oder lässt sich nicht öffnen:
</translation>
    </message>
    <message>
        <source>Run Description Malformed</source>
        <translation>Laufbeschreibung fehlerhaft</translation>
    </message>
    <message>
        <source>The run description of this run is not well-formed XML:
</source>
        <translation>Die Laufbeschreibung dieses Laufs ist kein wohlgeformtes XML:
</translation>
    </message>
    <message>
        <source> cm (standard error)</source>
        <translation> cm (Standardfehler)</translation>
    </message>
    <message>
        <source> g/ml (standard error)</source>
        <translation> g/ml (Standardfehler)</translation>
    </message>
    <message>
        <source>The band fit found no band in this sample; no peak was saved.</source>
        <translation>Die Bandenanpassung fand in dieser Probe keine Bande; es wurde kein Peak gespeichert.</translation>
    </message>
    <message>
        <source>The band fit of this sample failed: </source>
        <translation>Die Bandenanpassung dieser Probe schlug fehl: </translation>
    </message>
    <message>
        <source>. No peak was saved.</source>
        <translation>. Es wurde kein Peak gespeichert.</translation>
    </message>
    <message>
        <source>no scan was drawn at the selected speed</source>
        <translation>bei der gewählten Drehzahl wurde kein Scan gezeichnet</translation>
    </message>
    <message>
        <source>only %1 readings lie between the meniscus (%2 cm) and the bottom (%3 cm), fewer than the %4 fit parameters</source>
        <translation>nur %1 Messwerte liegen zwischen Meniskus (%2 cm) und Boden (%3 cm), weniger als die %4 Anpassungsparameter</translation>
    </message>
    <message>
        <source>the band fit failed: %1</source>
        <translation>die Bandenanpassung schlug fehl: %1</translation>
    </message>
    <message>
        <source>the fit with the %1 bands found failed: %2</source>
        <translation>die Anpassung mit den %1 gefundenen Banden schlug fehl: %2</translation>
    </message>
    <message>
        <source>Band fit progress</source>
        <translation>Fortschritt der Bandenanpassung</translation>
    </message>
    <message>
        <source>Parameters of the saved points</source>
        <translation>Parameter der gespeicherten Punkte</translation>
    </message>
    <message>
        <source>not tested: no bands to compare between the step&apos;s scans</source>
        <translation>nicht geprüft: keine Banden zum Vergleich zwischen den Scans der Stufe</translation>
    </message>
    <message>
        <source>NOT reached: %1 band(s) in an earlier scan, %2 in the last</source>
        <translation>NICHT erreicht: %1 Bande(n) in einem früheren Scan, %2 im letzten</translation>
    </message>
    <message>
        <source>reached: band centres and widths of an earlier and the last scan agree (largest difference %1 standard errors)</source>
        <translation>erreicht: Bandenlagen und -breiten eines früheren und des letzten Scans stimmen überein (größter Unterschied %1 Standardfehler)</translation>
    </message>
    <message>
        <source>NOT reached: band centres or widths still change between the step&apos;s scans (by up to %1 standard errors)</source>
        <translation>NICHT erreicht: Bandenlagen oder -breiten ändern sich noch zwischen den Scans der Stufe (um bis zu %1 Standardfehler)</translation>
    </message>
    <message>
        <source>no clear meniscus within %1 cm of %2 cm in the scans</source>
        <translation>kein deutlicher Meniskus innerhalb von %1 cm um %2 cm in den Scans</translation>
    </message>
    <message>
        <source>Meniscus source:	%1</source>
        <translation>Herkunft des Meniskus:	%1</translation>
    </message>
    <message>
        <source>Speed step analysed:	%1 rpm, %2 scans</source>
        <translation>Ausgewertete Drehzahlstufe:	%1 U/min, %2 Scans</translation>
    </message>
    <message>
        <source>Band width (sigma):	%1 cm</source>
        <translation>Bandenbreite (Sigma):	%1 cm</translation>
    </message>
    <message>
        <source>Band molecular weight:	%1 g/mol</source>
        <translation>Molmasse der Bande:	%1 g/mol</translation>
    </message>
    <message>
        <source> g/mol (standard error)</source>
        <translation> g/mol (Standardfehler)</translation>
    </message>
    <message>
        <source>Weighted mean density:	%1 g/ml</source>
        <translation>Gewichtete mittlere Dichte:	%1 g/ml</translation>
    </message>
    <message numerus="yes">
        <source>%1 rpm: %n scan(s)</source>
        <translation>
            <numerusform>%1 U/min: %n Scan</numerusform>
            <numerusform>%1 U/min: %n Scans</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Warning: the requested step has only %n scan(s); equilibrium could not be tested.</source>
        <translation>
            <numerusform>Warnung: Die gewählte Stufe hat nur %n Scan; das Gleichgewicht konnte nicht geprüft werden.</numerusform>
            <numerusform>Warnung: Die gewählte Stufe hat nur %n Scans; das Gleichgewicht konnte nicht geprüft werden.</numerusform>
        </translation>
    </message>
    <message>
        <source>its scans are intensities, not absorbances (a band shows as a dip), and the run gives no reference intensity to convert them against</source>
        <translation>seine Scans sind Intensitäten, keine Absorptionen (eine Bande erscheint als Senke), und der Lauf liefert keine Referenzintensität, gegen die sie umgerechnet werden könnten</translation>
    </message>
    <message>
        <source>the run has no such triple</source>
        <translation>der Lauf hat kein solches Tripel</translation>
    </message>
    <message>
        <source>not analysed: </source>
        <translation>nicht ausgewertet: </translation>
    </message>
    <message>
        <source>the band fit failed: </source>
        <translation>die Bandenanpassung ist fehlgeschlagen: </translation>
    </message>
    <message>
        <source>equilibrium at %1 rpm </source>
        <translation>Gleichgewicht bei %1 U/min </translation>
    </message>
    <message>
        <source>Note: %1; the run description&apos;s meniscus was used.</source>
        <translation>Hinweis: %1; der Meniskus der Laufbeschreibung wurde verwendet.</translation>
    </message>
    <message>
        <source>Warning: </source>
        <translation>Warnung: </translation>
    </message>
    <message>
        <source>Equilibrium: %1.</source>
        <translation>Gleichgewicht: %1.</translation>
    </message>
    <message>
        <source>%1 rpm: %2 ± %3</source>
        <translation>%1 U/min: %2 ± %3</translation>
    </message>
    <message>
        <source>Density at each speed at equilibrium (g/ml): %1.</source>
        <translation>Dichte bei jeder Drehzahl im Gleichgewicht (g/ml): %1.</translation>
    </message>
    <message>
        <source>The densities agree (chi-square %1 for %2 degrees of freedom).</source>
        <translation>Die Dichten stimmen überein (Chi-Quadrat %1 bei %2 Freiheitsgraden).</translation>
    </message>
    <message>
        <source>Warning: the densities at the different speeds do not agree (chi-square %1 for %2 degrees of freedom).</source>
        <translation>Warnung: Die Dichten bei den verschiedenen Drehzahlen stimmen nicht überein (Chi-Quadrat %1 bei %2 Freiheitsgraden).</translation>
    </message>
    <message>
        <source>Note: the band is broader than a single species allows at some speeds (the molecular weight from its width differs between the speeds, chi-square %1): the band may hold material of several densities, and the molecular weight is an apparent one.</source>
        <translation>Hinweis: Die Bande ist bei manchen Drehzahlen breiter, als eine einzelne Spezies erlaubt (die Molmasse aus ihrer Breite unterscheidet sich zwischen den Drehzahlen, Chi-Quadrat %1): Die Bande kann Material mehrerer Dichten enthalten, und die Molmasse ist eine scheinbare.</translation>
    </message>
    <message>
        <source>This sample was not analysed: %1.</source>
        <translation>Diese Probe wurde nicht ausgewertet: %1.</translation>
    </message>
    <message>
        <source>no speed step at %1 rpm (the steps are %2)</source>
        <translation>keine Drehzahlstufe bei %1 U/min (die Stufen sind %2)</translation>
    </message>
    <message>
        <source>no speed step has %1 or more scans to judge equilibrium (%2); give --speed RPM to analyse one anyway</source>
        <translation>keine Drehzahlstufe hat %1 oder mehr Scans, um das Gleichgewicht zu beurteilen (%2); mit --speed U/MIN wird eine dennoch ausgewertet</translation>
    </message>
    <message>
        <source>it holds the reference intensity of cell %1</source>
        <translation>er enthält die Referenzintensität von Zelle %1</translation>
    </message>
    <message>
        <source>Absorbance from the intensities against the reference intensity of channel %1.</source>
        <translation>Absorption aus den Intensitäten gegen die Referenzintensität von Kanal %1.</translation>
    </message>
    <message>
        <source>its scans are intensities, and the reference channel %1 the run description names has no intensity scans at this wavelength</source>
        <translation>seine Scans sind Intensitäten, und der in der Laufbeschreibung genannte Referenzkanal %1 hat keine Intensitätsscans bei dieser Wellenlänge</translation>
    </message>
    <message>
        <source>its reference intensity has %1 radii, the sample %2</source>
        <translation>seine Referenzintensität hat %1 Radien, die Probe %2</translation>
    </message>
    <message>
        <source>its reference intensity was read at other radii</source>
        <translation>seine Referenzintensität wurde bei anderen Radien gemessen</translation>
    </message>
    <message>
        <source>its reference intensity has %1 scans, the sample %2</source>
        <translation>seine Referenzintensität hat %1 Scans, die Probe %2</translation>
    </message>
    <message>
        <source>scan %1 of its reference intensity is at another speed</source>
        <translation>Scan %1 seiner Referenzintensität hat eine andere Drehzahl</translation>
    </message>
    <message>
        <source>a meniscus was given for cell %1, which the run does not have</source>
        <translation>für Zelle %1 wurde ein Meniskus angegeben, aber der Lauf hat diese Zelle nicht</translation>
    </message>
</context>
</TS>
