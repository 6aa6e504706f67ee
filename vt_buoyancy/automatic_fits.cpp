// The automatic window's analyses, off the GUI thread: the first display of a triple
// with drawn scans queues the run's analysis session's analysis of that triple (speed
// step, meniscus from the data, band fit, equilibrium test, molecular weight, as the
// headless mode analyses it); one runs at a time on the thread pool, on a copy of the
// session, and its result comes back through the watcher's queued signal, in request
// order, into the session, which saves its bands as points. The window shows a busy
// cursor and a progress line meanwhile and keeps repainting. Reset and close drop the
// analyses still waiting; a result of an earlier load is ignored.
#include "vt_buoyancy.h"

#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QtConcurrent/QtConcurrentRun>
#include <QtDebug>

#include <qwt_counter.h>

#include "speed_steps.h"

void VT_Buoyancy::share_run_with_session()
{
   session.set_run(all_data, triples, simparams, run_id);
}

GradientMaterial VT_Buoyancy::shown_material() const
{
   return material_of(current_point);
}

AnalysisOptions VT_Buoyancy::analysis_options(int index) const
{
   AnalysisOptions options;
   options.material = shown_material();
   if (index >= 0 && index < all_data.size()
       && choose_speed_step(speed_steps_of(all_data[index]), 0.0).index < 0)
      options.speed_rpm = speed_selector->currentText().toDouble();
   return options;
}

void VT_Buoyancy::fit_triple(const QString& triple, double radius_min, double radius_max)
{
   if (fits_requested.contains(triple) || !has_triple())
      return;
   // Without a drawn scan there is nothing to show the analysis on: the triple stays
   // unanalysed, and a later display with drawn scans analyses it.
   if (radius_min > radius_max)
   {
      qDebug().noquote() << "No scan drawn for triple" << triple << "- not analysed";
      return;
   }
   PendingAnalysis request;
   request.index = current_triple;
   request.options = analysis_options(current_triple);
   request.generation = fit_generation;
   fits_requested.insert(triple);
   fit_queue.enqueue(request);
   start_next_fit();
   show_fit_progress();
}

void VT_Buoyancy::start_next_fit()
{
   if (fit_watcher == nullptr)
   {
      fit_watcher = new QFutureWatcher<TripleAnalysis>(this);
      connect(fit_watcher, &QFutureWatcher<TripleAnalysis>::finished, this,
              &VT_Buoyancy::fit_finished, Qt::QueuedConnection);
   }
   if (fit_running || fit_queue.isEmpty())
      return;
   if (!busy_cursor)
   {
      QApplication::setOverrideCursor(Qt::BusyCursor);
      busy_cursor = true;
   }
   fit_in_progress = fit_queue.dequeue();
   fit_running = true;
   // The copy shares the run's data with the session; a new load does not touch it.
   const AnalysisSession snapshot = session;
   const PendingAnalysis request = fit_in_progress;
   fit_watcher->setFuture(QtConcurrent::run([snapshot, request]() {
      return snapshot.analyse_triple(request.index, request.options);
   }));
   show_fit_progress();
}

void VT_Buoyancy::fit_finished()
{
   if (fit_watcher == nullptr || !fit_running || fit_watcher->isRunning())
      return;
   fit_running = false;
   const QFuture<TripleAnalysis> future = fit_watcher->future();
   if (future.resultCount() > 0 && fit_in_progress.generation == fit_generation)
      take_analysis(future.result(), fit_in_progress.options);
   // A new QFuture detaches the watcher from the one just read.
   fit_watcher->setFuture(QFuture<TripleAnalysis>());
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

void VT_Buoyancy::take_analysis(const TripleAnalysis& analysis, const AnalysisOptions& options)
{
   ++fits_delivered;
   session.take_analysis(analysis);
   // The meniscus the analysis used is the triple's meniscus in the fields.
   const int t = analysis.index;
   if (analysis.refusal.isEmpty() && analysis.chosen.meniscus > 0.0 && t >= 0
       && t < meniscus_at_rest.size())
      meniscus_at_rest[t] = analysis.chosen.meniscus - analysis.chosen.stretch;
   session.save_points(analysis, options);
   refresh_points_list();
   if (view_reports_button)
      view_reports_button->setEnabled(true);
   // The shown triple is drawn again at the analysed step, with its fit and peaks.
   if (has_triple() && triple_selector->itemText(current_triple) == analysis.triple)
      show_analysed_step(analysis.triple);
}

void VT_Buoyancy::show_analysed_step(const QString& triple)
{
   const int step = speed_selector->findText(analysed_speed(triple));
   if (step >= 0)
   {
      // Drawn once, below, whether or not the selector announces the change; the focus
      // is the step's last scan, the one the bands were fitted on.
      const QSignalBlocker blocker(speed_selector);
      speed_selector->setCurrentIndex(step);
      current_scan = session.analysis_of(triple)->chosen.scans;
   }
   plot_scan(current_scan);
   const QSignalBlocker blocker(scan_counter);
   scan_counter->setValue(current_scan);
}

const TripleAnalysis* VT_Buoyancy::fitted_analysis(const QString& triple) const
{
   const TripleAnalysis* analysis = session.analysis_of(triple);
   if (!analysis || !analysis->refusal.isEmpty() || !analysis->chosen.fit.fitted)
      return nullptr;
   return analysis;
}

QString VT_Buoyancy::analysed_speed(const QString& triple) const
{
   const TripleAnalysis* analysis = session.analysis_of(triple);
   if (!analysis || !analysis->refusal.isEmpty())
      return QString();
   return QString::number(analysis->chosen.rpm, 'g', 6);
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
   int failed = 0;
   for (const TripleAnalysis& analysis : session.analyses())
      failed += analysis.refusal.isEmpty() && !analysis.chosen.fit.fitted ? 1 : 0;
   fit_progress_line->setText(tr("Band fits done: %1 triple(s), %2 failed.")
                                    .arg(total)
                                    .arg(failed));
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
