// Automatic mode: the first display of a triple fits its scan with the band fitter and
// sets the triple's fixed peak radii (cm); every display computes the density (g/ml),
// vbar (ml/g) and position of each peak; the first display saves every peak as a data
// point. "View Reports" shows the report of all saved points.
#include "automatic.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtDebug>

#include "buoyant_density.h"
#include "reports.h"
#include "vt_extinctfitter.h"

namespace {
// Start values of the band fitter: a baseline per scan, then kBandGroups bands of
// amplitude kStartAmplitude and width kStartWidth (cm) spread evenly over the radii.
constexpr int kBandGroups = 24;
constexpr int kBandSpacings = 25;  // the bands sit at the first 24 of 25 equal steps
constexpr double kStartBaseline = 0.3;
constexpr double kStartAmplitude = 1.0;
constexpr double kStartWidth = 0.015;

// Peak radii (cm) of the first triple and of every other triple.
const QVector<double> kFirstTriplePeaks = {6.5, 6.63, 6.72};
const QVector<double> kOtherTriplePeaks = {6.51, 6.622, 6.722, 6.8};

// Distance between neighbouring start bands, cm, in single precision.
float band_start_step(double radius_min, double radius_max)
{
   return static_cast<float>((radius_max - radius_min) / kBandSpacings);
}

// The last scan of `data` recorded at the speed shown as `speed_text`, as fitter
// readings; no readings when no scan has that speed.
WavelengthScan last_scan_at_speed(const VT_DataIO::RawData& data, const QString& speed_text,
                                  const QString& triple)
{
   WavelengthScan result;
   result.description = "Scan for triple " + triple;
   for (int i = data.scanCount() - 1; i >= 0; --i)
   {
      const VT_DataIO::Scan& scan = data.scanData[i];
      if (QString::number(scan.rpm, 'g', 6) != speed_text)
         continue;
      const int count = qMin(data.pointCount(), scan.readings.size());
      for (int j = 0; j < count; ++j)
      {
         Reading reading;
         reading.radius = static_cast<float>(data.xvalues[j]);
         reading.value = static_cast<float>(scan.readings[j]);
         result.readings << reading;
      }
      break;
   }
   return result;
}
}  // namespace

QVector<double> band_fit_start_parameters(int scan_count, double radius_min, double radius_max)
{
   QVector<double> parameters(scan_count, kStartBaseline);
   // centre_k = minR + step·k, the product taken in single precision
   const float step = band_start_step(radius_min, radius_max);
   for (int k = 0; k < kBandGroups; ++k)
   {
      parameters << kStartAmplitude
                 << radius_min + static_cast<double>(step * static_cast<float>(k))
                 << kStartWidth;
   }
   return parameters;
}

QVector<double> fixed_peak_radii(int triple_index)
{
   return triple_index == 0 ? kFirstTriplePeaks : kOtherTriplePeaks;
}

void VT_Buoyancy::fit_triple(const QString& triple, double radius_min, double radius_max)
{
   const bool scans_drawn = radius_min <= radius_max;
   // The display keeps the triple's last scan only when that scan was drawn. When the
   // shown speed step ends earlier, the fitter gets the last scan drawn at that speed,
   // so that every speed step can be fitted.
   if (v_wavelength.isEmpty() && scans_drawn)
   {
      const WavelengthScan scan =
            last_scan_at_speed(current_data, speed_selector->currentText(), triple);
      if (!scan.readings.isEmpty())
         v_wavelength << scan;
   }

   // Without a drawn scan there is nothing to fit and the radius range has no value:
   // the triple stays unfitted (a later display with drawn scans fits it), but its
   // peaks are evaluated and saved all the same.
   if (scans_drawn && !v_wavelength.isEmpty())
   {
      const QVector<double> parameters =
            band_fit_start_parameters(v_wavelength.size(), radius_min, radius_max);
      qDebug().noquote() << QString("Positions: min, max, step: %1, %2, %3")
                                  .arg(radius_min)
                                  .arg(radius_max)
                                  .arg(band_start_step(radius_min, radius_max));

      // The previous triple's fitter has delivered its curves; only the latest is kept.
      delete fitter;
      fitter = new VT_ExtinctFitter(v_wavelength, parameters.constData(), kBandGroups,
                                    parameters.size(), QString(), false, this);
      connect(fitter,
              SIGNAL(get_yfit( QVector <QVector<double> > &, QVector <QVector<double> > & )),
              this,
              SLOT(process_yfit( QVector <QVector<double> > &, QVector <QVector<double> > & )));
      fitter->Fit();
      triple_fitted[triple] = true;
   }
   else
   {
      qDebug().noquote() << "No scan drawn for triple" << triple << "- not fitted";
   }

   peaks[triple] = fixed_peak_radii(current_triple);
}

void VT_Buoyancy::process_yfit(QVector<QVector<double>>& x, QVector<QVector<double>>& y)
{
   const QString triple = triple_selector->itemText(current_triple);
   QVector<double> x_last = x.isEmpty() ? QVector<double>() : x.last();
   QVector<double> y_last = y.isEmpty() ? QVector<double>() : y.last();
   const int common = qMin(x_last.size(), y_last.size());
   x_last.resize(common);
   y_last.resize(common);
   xfit_data[triple] = x_last;
   yfit_data[triple] = y_last;

   qDebug().noquote() << QString("Size x, y passed: %1, %2").arg(x.size()).arg(y.size());
   qDebug().noquote() << QString("Size xfit_data, yfit_data for triple: %1, %2, %3")
                               .arg(triple)
                               .arg(xfit_data.size())
                               .arg(yfit_data.size());
}

void VT_Buoyancy::calc_points_auto(QString triple)
{
   QStringList names;
   const QVector<double> radii = peaks.value(triple);
   for (int i = 0; i < radii.size(); ++i)
   {
      const double radius = radii[i];
      if (radius == 0.0)
      {
         qDebug().noquote() << QString("Peak position #%1 for triple %2 is ZERO!").arg(i).arg(triple);
         continue;
      }
      // Names follow the list position, so a skipped radius keeps later numbers.
      const QString name = QString("Peak #%1").arg(i + 1);
      names << name;

      const double density = density_at(radius);
      peak_results[triple][name] =
            QStringList{number_text(density), number_text(1.0 / density), number_text(radius)};
      save_button->setEnabled(true);
   }

   if (names.isEmpty())
      return;
   peak_selector->disconnect();
   peak_selector->clear();
   peak_selector->addItems(names);
   connect(peak_selector, SIGNAL(currentIndexChanged( int )), this, SLOT(new_peak ( int )));
   new_peak(0);
}

void VT_Buoyancy::new_peak(int index)
{
   const QString triple = triple_selector->itemText(current_triple);
   const QStringList texts =
         peak_results.value(triple).value(peak_selector->itemText(index));
   if (texts.size() < 3)
      return;
   peak_density_field->setText(texts[0]);
   peak_vbar_field->setText(texts[1]);
   peak_position_field->setText(texts[2]);
}

// Saves every peak of `triple` as a data point, in the ascending text order of the peak
// names, with the window's parameters as they are now.
void VT_Buoyancy::save_auto(QString triple)
{
   const QMap<QString, QStringList> results = peak_results.value(triple);
   for (auto peak = results.constBegin(); peak != results.constEnd(); ++peak)
   {
      const QStringList& texts = peak.value();
      current_point.name = peak.key();
      current_point.peakPosition = texts.value(2).toDouble();
      current_point.peakDensity = texts.value(0).toDouble();
      current_point.peakVbar = texts.value(1).toDouble();
      qDebug().noquote() << "Saving_auto: current_triple index -- " + QString::number(current_triple);
      current_point.triple = triple;
      take_run_parameters();
      dpoints.append(current_point);
   }
   triple_saved[triple] = true;
}

void VT_Buoyancy::write_auto()
{
   open_report();
}
