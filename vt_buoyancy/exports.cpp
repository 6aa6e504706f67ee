// Results that leave the window: the text report (with its header) in a new editor
// window, all saved data points as a CSV table, and the plot as PNG, SVG or PDF with run,
// triple and speed in its title on a light background. Also the meniscus and peak marks
// on the plot, which the legend names. Positions in cm, speeds in rpm.
#include "vt_buoyancy.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPen>
#include <QSaveFile>
#include <QTemporaryDir>

#include <cmath>

#include <qwt_plot.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_grid.h>
#include <qwt_plot_marker.h>
#include <qwt_plot_renderer.h>
#include <qwt_text.h>

#include "automatic.h"
#include "data_points_csv.h"
#include "reports.h"
#include "vt_gui_settings.h"

namespace {
// Folder that exports are first offered in, as the report editor offers "results".
const char* const kExportFolder = "results";

// Exported plot: page size in mm and resolution in dots per inch.
const QSizeF kPlotPageMm(240.0, 150.0);
constexpr int kPlotDpi = 120;

// Marks on the plot; both read on the dark canvas and on the light export.
const QColor kMeniscusColour(0x2c, 0xa0, 0x2c);
const QColor kPeakColour(0xff, 0x7f, 0x0e);

// Pens of the dark canvas and what the light export draws instead.
const QColor kExportScanColour(0x1f, 0x4e, 0x99);
const QColor kExportFitColour(0x00, 0x8b, 0x8b);
const QColor kExportGridColour(0xc8, 0xc8, 0xc8);

// The folder exports are offered in; made for the file dialog when missing, and removed
// again by release_export_folder when nothing was written into it.
bool prepare_export_folder()
{
   return !QDir(kExportFolder).exists() && QDir().mkpath(kExportFolder);
}

void release_export_folder(bool made)
{
   if (made)
      QDir().rmdir(kExportFolder);  // only removes it while it is empty
}

QString file_with_suffix(QString file_name, const QStringList& suffixes)
{
   if (!suffixes.contains(QFileInfo(file_name).suffix().toLower()))
      file_name += "." + suffixes.first();
   return file_name;
}

// The light-background pen for an item drawn with `pen` on the dark canvas.
QPen export_pen(QPen pen)
{
   const QColor colour = pen.color();
   if (colour == QColor(Qt::white))
      pen.setColor(Qt::black);
   else if (colour == VT_GuiSettings::plotCurve())
      pen.setColor(kExportScanColour);
   else if (colour == QColor(Qt::cyan))
      pen.setColor(kExportFitColour);
   return pen;
}
}  // namespace

void VT_Buoyancy::open_report()
{
   const QVector<DataPoint> points = session.data_points();
   report_editor = show_report(points, current_report_header(points), session.closing_notes());
   // Once the report is on disk, its points are safe from Reset, Load and Close.
   connect(report_editor.data(), &VT_Editor::saved, this,
           [this, points] { mark_written(points); });
}

void VT_Buoyancy::export_csv()
{
   const bool made = prepare_export_folder();
   const QString suggestion =
         QDir(kExportFolder).filePath((run_id.isEmpty() ? QString("data_points") : run_id) + ".csv");
   const QString chosen = QFileDialog::getSaveFileName(
         this, tr("Export CSV"), suggestion, tr("CSV files (*.csv);;All files (*)"));
   if (!chosen.isEmpty())
      export_csv_to(file_with_suffix(chosen, {"csv"}));
   release_export_folder(made);
}

bool VT_Buoyancy::export_csv_to(const QString& file_name)
{
   QString error;
   if (!write_data_points_csv(session.data_points(), file_name, &error))
   {
      QMessageBox::warning(this, tr("CSV Not Written"),
                           tr("The data points could not be written to\n%1:\n%2")
                                 .arg(QFileInfo(file_name).absoluteFilePath(), error),
                           QMessageBox::Ok);
      return false;
   }
   mark_written(session.data_points());
   return true;
}

QString VT_Buoyancy::plot_export_title() const
{
   return tr("Run %1, %2, %3 rpm")
         .arg(run_id, triple_selector->currentText(), speed_selector->currentText());
}

void VT_Buoyancy::export_plot()
{
   const bool made = prepare_export_folder();
   QString name = plot_export_title();
   name.replace(QRegExp("[^A-Za-z0-9_.-]+"), "_");
   const QString chosen = QFileDialog::getSaveFileName(
         this, tr("Save Plot Image"), QDir(kExportFolder).filePath(name + ".png"),
         tr("Images (*.png *.svg *.pdf)"));
   if (!chosen.isEmpty())
      export_plot_to(file_with_suffix(chosen, {"png", "svg", "pdf"}));
   release_export_folder(made);
}

bool VT_Buoyancy::export_plot_to(const QString& file_name)
{
   const QString suffix = QFileInfo(file_name).suffix().toLower();

   // Title and light pens for the export only; the window keeps its own.
   const QwtText window_title = data_plot->title();
   QwtText title(plot_export_title());
   title.setFont(window_title.font());
   data_plot->setTitle(title);
   QVector<QPair<QwtPlotCurve*, QPen>> curve_pens;
   for (QwtPlotItem* item : data_plot->itemList(QwtPlotItem::Rtti_PlotCurve))
   {
      QwtPlotCurve* curve = static_cast<QwtPlotCurve*>(item);
      curve_pens.append({curve, curve->pen()});
      curve->setPen(export_pen(curve->pen()));
   }
   QPen major_pen;
   QPen minor_pen;
   if (plot_grid)
   {
      major_pen = plot_grid->majorPen();
      minor_pen = plot_grid->minorPen();
      plot_grid->setMajorPen(kExportGridColour, 0, Qt::DashLine);
      plot_grid->setMinorPen(kExportGridColour.lighter(110), 0, Qt::DotLine);
   }

   // The renderer writes by suffix into a private folder; the file itself is then
   // replaced in one step, so that a failed export leaves an older file whole.
   QTemporaryDir scratch;
   const QString rendered = scratch.filePath("plot." + suffix);
   QwtPlotRenderer renderer;
   renderer.setDiscardFlag(QwtPlotRenderer::DiscardBackground, true);
   renderer.setDiscardFlag(QwtPlotRenderer::DiscardCanvasBackground, true);
   renderer.setDiscardFlag(QwtPlotRenderer::DiscardCanvasFrame, true);
   if (scratch.isValid())
      renderer.renderDocument(data_plot, rendered, suffix, kPlotPageMm, kPlotDpi);

   data_plot->setTitle(window_title);
   for (const auto& curve_pen : curve_pens)
      curve_pen.first->setPen(curve_pen.second);
   if (plot_grid)
   {
      plot_grid->setMajorPen(major_pen);
      plot_grid->setMinorPen(minor_pen);
   }
   data_plot->replot();

   QFile image(rendered);
   QSaveFile target(file_name);
   bool written = false;
   if (image.open(QIODevice::ReadOnly) && image.size() > 0
       && target.open(QIODevice::WriteOnly))
   {
      target.write(image.readAll());
      written = target.commit();
   }
   if (!written)
      QMessageBox::warning(this, tr("Image Not Saved"),
                           tr("The plot could not be written to\n%1.")
                                 .arg(QFileInfo(file_name).absoluteFilePath()),
                           QMessageBox::Ok);
   return written;
}

void VT_Buoyancy::mark_positions()
{
   // The marks of the previously shown triple go (reset deletes them with every marker
   // and empties the lists).
   for (QVector<QwtPlotMarker*>* marks : {&position_markers, &peak_markers})
   {
      for (QwtPlotMarker* marker : *marks)
      {
         marker->detach();
         delete marker;
      }
      marks->clear();
   }

   auto add_mark = [this](double radius, const QString& title, const QColor& colour,
                          QVector<QwtPlotMarker*>& marks) {
      QwtPlotMarker* marker = new QwtPlotMarker(title);
      marker->setLineStyle(QwtPlotMarker::VLine);
      marker->setXValue(radius);
      marker->setLinePen(colour, 2, Qt::DashLine);
      QwtText label(title);
      label.setColor(colour);
      marker->setLabel(label);
      marker->setLabelAlignment(Qt::AlignRight | Qt::AlignTop);
      marker->setLabelOrientation(Qt::Vertical);
      marker->setItemAttribute(QwtPlotItem::Legend, true);
      marker->setLegendIconSize(QSize(16, 8));
      marker->attach(data_plot);
      marks << marker;
   };

   if (has_triple() && meniscus_at_rest[current_triple] != 0.0
       && std::isfinite(current_point.meniscus))
      add_mark(current_point.meniscus, tr("Meniscus"), kMeniscusColour, position_markers);
   if (auto_mode)
   {
      // The bands the fit found, named as their saved points are.
      const TripleAnalysis* analysis = fitted_analysis(triple_selector->itemText(current_triple));
      const QVector<PeakEstimate> bands =
            analysis ? analysis->chosen.fit.peaks : QVector<PeakEstimate>();
      for (int i = 0; i < bands.size(); ++i)
         add_mark(bands[i].centre, peak_name(i), kPeakColour, peak_markers);
   }
   else if (current_point.peakPosition != 0.0 && std::isfinite(current_point.peakPosition))
   {
      add_mark(current_point.peakPosition, tr("Peak"), kPeakColour, position_markers);
   }
   data_plot->replot();
}
