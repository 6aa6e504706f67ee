// Band fits of the automatic window, off the GUI thread: the first display of a triple
// queues the fit of its last drawn scan; one fit runs at a time on the thread pool, and
// its result comes back through the watcher's queued signal, in request order. The
// window shows a busy cursor and a progress line meanwhile and keeps repainting. Reset
// and close drop the fits still waiting; a result of an earlier load is ignored.
#include "vt_buoyancy.h"

#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QtConcurrent/QtConcurrentRun>
#include <QtDebug>

#include "vt_band_fitter.h"

namespace {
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

void VT_Buoyancy::fit_triple(const QString& triple, double radius_min, double radius_max)
{
   if (fits_requested.contains(triple) || !has_triple())
      return;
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
   // Without a drawn scan there is nothing to fit: the triple stays unfitted, and a
   // later display with drawn scans fits it.
   if (!scans_drawn || v_wavelength.isEmpty())
   {
      qDebug().noquote() << "No scan drawn for triple" << triple << "- not fitted";
      return;
   }

   TripleRunConditions run;
   run.index = current_triple;
   run.rpm = current_rpm;
   run.stretch = calc_stretch();
   run.temperature = current_point.temperature;
   run.bottom_at_rest = simparams[current_triple].bottom_position;
   run.description = current_data.description;
   run.dataset = run_id;
   fit_conditions[triple] = run;
   // The fit belongs to the scans of this speed and is drawn over them only.
   fitted_speed[triple] = speed_selector->currentText();

   BandFitRequest request;
   request.triple = triple;
   request.scans = v_wavelength;
   request.meniscus = meniscus_at_rest[current_triple] + run.stretch;
   request.bottom = run.bottom_at_rest + run.stretch;
   request.generation = fit_generation;
   qDebug().noquote() << QString("Positions: min, max: %1, %2").arg(radius_min).arg(radius_max);

   fits_requested.insert(triple);
   fit_queue.enqueue(request);
   start_next_fit();
   show_fit_progress();
}

void VT_Buoyancy::start_next_fit()
{
   if (fit_watcher == nullptr)
   {
      fit_watcher = new QFutureWatcher<BandFitOutcome>(this);
      connect(fit_watcher, &QFutureWatcher<BandFitOutcome>::finished, this,
              &VT_Buoyancy::fit_finished, Qt::QueuedConnection);
   }
   if (fit_running || fit_queue.isEmpty())
      return;
   if (!busy_cursor)
   {
      QApplication::setOverrideCursor(Qt::BusyCursor);
      busy_cursor = true;
   }
   const BandFitRequest request = fit_queue.dequeue();
   fit_running = true;
   fit_watcher->setFuture(QtConcurrent::run(analyse_bands, request));
   show_fit_progress();
}

void VT_Buoyancy::fit_finished()
{
   if (fit_watcher == nullptr || !fit_running || fit_watcher->isRunning())
      return;
   fit_running = false;
   const QFuture<BandFitOutcome> future = fit_watcher->future();
   if (future.resultCount() > 0)
   {
      const BandFitOutcome outcome = future.result();
      if (outcome.generation == fit_generation)
         take_fit_outcome(outcome);
   }
   // A new QFuture detaches the watcher from the one just read.
   fit_watcher->setFuture(QFuture<BandFitOutcome>());
   start_next_fit();
   if (fit_queue.isEmpty() && !fit_running)
   {
      if (busy_cursor)
      {
         QApplication::restoreOverrideCursor();
         busy_cursor = false;
      }
      if (fit_wait_loop)
         fit_wait_loop->quit();
   }
   show_fit_progress();
}

void VT_Buoyancy::take_fit_outcome(const BandFitOutcome& outcome)
{
   const QString triple = outcome.triple;
   ++fits_delivered;
   triple_fitted[triple] = true;
   if (outcome.fitter)
   {
      fitter_owner = outcome.fitter;
      fitter = fitter_owner.data();
   }
   if (!outcome.fitted)
   {
      fit_failures[triple] = outcome.failure;
      peak_estimates.remove(triple);
      peaks[triple].clear();
      xfit_data.remove(triple);
      yfit_data.remove(triple);
   }
   else
   {
      fit_failures.remove(triple);
      peak_estimates[triple] = outcome.peaks;
      QVector<double> radii;
      for (const PeakEstimate& peak : outcome.peaks)
         radii << peak.centre;
      peaks[triple] = radii;
      xfit_data[triple] = outcome.curve_x;
      yfit_data[triple] = outcome.curve_y;
   }
   if (!triple_saved.value(triple, false))
      save_auto(triple);
   if (view_reports_button)
      view_reports_button->setEnabled(true);
   // The shown triple is drawn again with its fit and peaks.
   if (has_triple() && triple_selector->itemText(current_triple) == triple)
      plot_scan(current_scan);
}

void VT_Buoyancy::cancel_fits()
{
   fit_queue.clear();
   fits_requested.clear();
   ++fit_generation;
   fits_delivered = 0;
   if (busy_cursor && !fit_running)
   {
      QApplication::restoreOverrideCursor();
      busy_cursor = false;
   }
   if (fit_progress_line)
      fit_progress_line->clear();
}

void VT_Buoyancy::show_fit_progress()
{
   if (fit_progress_line == nullptr)
      return;
   const int waiting = fit_queue.size() + (fit_running ? 1 : 0);
   const int total = fits_delivered + waiting;
   if (waiting > 0)
   {
      fit_progress_line->setText(tr("Band fit %1 of %2 running …")
                                       .arg(fits_delivered + 1)
                                       .arg(total));
      return;
   }
   if (total == 0)
   {
      fit_progress_line->clear();
      return;
   }
   fit_progress_line->setText(tr("Band fits done: %1 triple(s), %2 failed.")
                                    .arg(total)
                                    .arg(fit_failures.size()));
}

void VT_Buoyancy::wait_for_fits()
{
   while (fit_running || !fit_queue.isEmpty())
   {
      QEventLoop loop;
      fit_wait_loop = &loop;
      loop.exec();
      fit_wait_loop = nullptr;
   }
}

VT_Buoyancy::~VT_Buoyancy()
{
   // The running fit ends before the window goes; its result is not taken.
   cancel_fits();
   if (fit_watcher)
      fit_watcher->waitForFinished();
   if (busy_cursor)
      QApplication::restoreOverrideCursor();
}
