// Loading a run and keeping the window's selection in step with the user: the loader
// dialog, the experiment-type and temperature checks, the speed steps of each triple,
// triple and speed changes, run details, investigator and data source.
#include "vt_buoyancy.h"

#include <QApplication>
#include <QComboBox>
#include <QDebug>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QXmlStreamReader>

#include <qwt_plot.h>

#include <memory>

#include "buoyant_density.h"
#include "run_problems.h"
#include "speed_steps.h"
#include "vt_db2.h"
#include "vt_disk_db_controls.h"
#include "vt_investigator.h"
#include "vt_load_auc.h"
#include "vt_passwd.h"
#include "vt_plot_picker.h"
#include "vt_run_details.h"
#include "vt_settings.h"

namespace {
// The "type" attribute of the first "experiment" element of a run description file;
// empty when the file names none. `problem` tells why the file could not be read: it is
// missing or cannot be opened (`missing` true), or it is not well-formed XML before
// that element; empty when it was read.
QString experiment_type_from_file(const QString& file_name, QString& problem, bool& missing)
{
   problem.clear();
   missing = false;
   QFile file(file_name);
   if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
   {
      missing = true;
      problem = file_name + ": " + file.errorString();
      return QString();
   }
   QXmlStreamReader xml(&file);
   while (!xml.atEnd())
   {
      xml.readNext();
      if (xml.isStartElement() && xml.name() == QLatin1String("experiment"))
         return xml.attributes().value("type").toString();
   }
   if (xml.hasError())
      problem = QString("%1: line %2, column %3: %4")
                      .arg(file_name)
                      .arg(xml.lineNumber())
                      .arg(xml.columnNumber())
                      .arg(xml.errorString());
   return QString();
}
}  // namespace

void VT_Buoyancy::load()
{
   const bool database_source = disk_db_selector->db();

   // The window keeps its run and its points until a new run is chosen and the user
   // agrees to discard points that are in no saved report or export.
   QVector<VT_DataIO::RawData> loaded_data;
   QStringList loaded_triples;
   QString loaded_dir = work_dir;
   {
      VT_LoadAUC loader(!database_source, loaded_data, loaded_triples, loaded_dir, this);
      connect(&loader, SIGNAL(changed ( bool )), this, SLOT(update_disk_db( bool )));
      if (loader.exec() != QDialog::Accepted)
         return;
   }
   if (!confirm_discard(tr("Loading another run")))
      return;
   reset();
   all_data = loaded_data;
   triples = loaded_triples;
   work_dir = loaded_dir;
   finish_load(database_source);
}

void VT_Buoyancy::warn(const QString& title, const QString& text)
{
   if (batch_mode)
      batch_problems << title + ": " + text;
   else
      QMessageBox::warning(this, title, text, QMessageBox::Ok);
}

void VT_Buoyancy::refuse_run()
{
   reset();
   triple_selector->clear();
   current_data = VT_DataIO::RawData();
   buoyancy_data = false;
}

bool VT_Buoyancy::finish_load(bool database_source)
{
   run_id = work_dir.section('/', -1, -1, QString::SectionSkipEmpty);
   triple_selector->clear();

   if (triples.isEmpty() || all_data.size() < triples.size())
   {
      const RunProblem problem = no_files_problem();
      warn(problem.title, problem.text);
      refuse_run();
      return false;
   }

   triple_selector->addItems(triples);
   connect(triple_selector, SIGNAL(currentIndexChanged( int )), this, SLOT(new_triple ( int )));
   current_triple = 0;

   current_data = all_data.first();
   info_field->setText(run_id + ": " + current_data.description);
   current_point.description = current_data.description;
   current_point.dataset = run_id;
   data_type = current_data.dataType();

   const int triple_count = triples.size();
   simparams.resize(triple_count);
   meniscus_at_rest.resize(triple_count);

   // Rotor and cell parameters, from the source chosen when the load began.
   std::unique_ptr<VT_DB2> parameter_db;
   if (database_source)
      parameter_db.reset(new VT_DB2(VT_Passwd::getPasswd()));
   for (int t = 0; t < triple_count; ++t)
      simparams[t].initFromData(parameter_db.get(), all_data[t], true, run_id, data_type);
   // The automatic window starts from the run description's meniscus, as its analysis
   // does where the data show none; the manual one waits for a pick.
   for (int t = 0; t < triple_count; ++t)
      meniscus_at_rest[t] = auto_mode ? described_meniscus(simparams[t], t) : 0.0;

   QString description_problem;
   bool description_missing = false;
   experiment_type = experiment_type_from_file(
         work_dir + "/" + run_id + "." + data_type + ".xml", description_problem,
         description_missing);
   const bool ask_database = experiment_type.isEmpty() && disk_db_selector->db();
   // From disk the run description is the only source of the type: say what is wrong
   // with it rather than that the type is wrong.
   if (experiment_type.isEmpty() && !ask_database && !description_problem.isEmpty())
   {
      const RunProblem problem = run_description_problem(description_missing, description_problem);
      warn(problem.title, problem.text);
      refuse_run();
      return false;
   }
   if (ask_database)
   {
      VT_DB2 db(VT_Passwd::getPasswd());
      if (db.lastErrno() != VT_DB2::OK)
      {
         warn(tr("Connection Problem"), tr("Could not connect to database \n") + db.lastError());
         refuse_run();
         return false;
      }
      db.query(QStringList() << "get_experiment_info_by_runID" << run_id
                             << QString::number(VT_Settings::vt_inv_ID()));
      db.next();
      experiment_type = db.value(8).toString();
   }

   buoyancy_data = experiment_type.compare("Buoyancy", Qt::CaseInsensitive) == 0;
   if (!buoyancy_data)
   {
      const RunProblem problem = wrong_type_problem();
      warn(problem.title, problem.text);
      refuse_run();
      return false;
   }

   update_speedData();
   share_run_with_session();

   picker->disconnect(this);
   connect(picker, SIGNAL(cMouseUp( const QwtDoublePoint& )), this,
           SLOT(mouse ( const QwtDoublePoint& )));

   plot_scan(current_scan);

   connect(speed_selector, SIGNAL(currentIndexChanged( int )), this, SLOT(new_rpmval ( int )));
   details_button->setEnabled(true);

   QString plot_title;
   QString value_title;
   if (data_type == "FI")
   {
      plot_title = tr("Fluorescence Data");
      value_title = tr("Fluorescence Intensity");
   }
   else if (data_type == "RI" || data_type == "RA")
   {
      plot_title = tr("Absorbance Data");
      value_title = tr("Absorbance");
   }
   else if (data_type == "IP")
   {
      plot_title = tr("Interference Data");
      value_title = tr("Fringes");
   }
   data_plot->setTitle(plot_title);
   data_plot->setAxisTitle(QwtPlot::yLeft, value_title);

   const RunProblem temperature = temperature_problem(all_data);
   if (temperature.found())
      warn(temperature.title, temperature.text);

   bottom_field->setText(number_text(simparams[current_triple].bottom_position));

   // Every triple is shown once, so that each is fitted and saved.
   if (auto_mode)
   {
      for (int t = 0; t < triple_selector->count(); ++t)
         triple_selector->setCurrentIndex(t);
      triple_selector->setCurrentIndex(0);
   }
   return true;
}

void VT_Buoyancy::update_speedData()
{
   // Both per-triple lists are rebuilt here; entries of an earlier run must not linger.
   speed_steps.clear();
   speed_step_first.clear();
   speed_step_count.clear();
   for (const VT_DataIO::RawData& data : all_data)
   {
      const QVector<SpeedStep> steps = speed_steps_of(data);
      speed_step_first << speed_steps.size();
      speed_step_count << steps.size();
      for (const SpeedStep& step : steps)
      {
         VT_DataIO::SpeedData entry;
         entry.speed = step.rpm;
         entry.first_scan = step.scans.first() + 1;
         speed_steps << entry;
      }
   }
   if (current_triple < 0 || current_triple >= all_data.size())
      return;

   // The selector lists the speeds of the shown triple.
   current_data = all_data[current_triple];
   speed_texts.clear();
   speed_selector->clear();
   const int first = speed_step_first[current_triple];
   for (int s = first; s < first + speed_step_count[current_triple]; ++s)
      speed_texts << QString::number(speed_steps[s].speed, 'g', 6);
   speed_selector->addItems(speed_texts);
}

void VT_Buoyancy::new_triple(int index)
{
   if (index < 0 || index >= all_data.size())
      return;
   current_triple = index;
   current_data = all_data[index];
   // A peak picked on another triple is no peak of this one.
   if (!auto_mode)
      current_point.peakPosition = 0.0;

   info_field->setText(run_id + ": " + current_data.description);
   current_point.description = current_data.description;
   current_point.dataset = run_id;

   // An analysed triple is shown at the step its analysis chose.
   if (auto_mode)
      show_analysed_step(triple_selector->itemText(index));
   else
      plot_scan(current_scan);
}

void VT_Buoyancy::new_rpmval(int index)
{
   const QString text = speed_selector->itemText(index);
   qDebug().noquote() << "rpmval: " + text;

   current_rpm = text.toDouble();
   current_stretch = calc_stretch();
   stretch_field->setText(number_text(current_stretch));

   // The meniscus picked at one speed moves with the rotor stretch of the new speed.
   if (has_triple() && meniscus_at_rest[current_triple] != 0.0)
      meniscus_field->setText(number_text(meniscus_at_rest[current_triple] + current_stretch));

   plot_scan(current_scan);
}

void VT_Buoyancy::details()
{
   VT_RunDetails2 dialog(all_data, run_id, work_dir, triples, this);
   dialog.exec();
   qApp->processEvents();
}

void VT_Buoyancy::sel_investigator()
{
   VT_Investigator dialog(true, VT_Settings::vt_inv_ID(), this);
   dialog.exec();
   investigator_field->setText(QString::number(VT_Settings::vt_inv_ID()) + ": "
                               + VT_Settings::vt_inv_name());
}

void VT_Buoyancy::update_disk_db(bool database)
{
   if (database)
      disk_db_selector->set_db();
   else
      disk_db_selector->set_disk();
}
