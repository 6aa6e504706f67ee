// Saved data points in the window: the list under the plot (triple, name, radius in cm,
// density in g/ml) with Delete and Undo Last Save, the question before a peak is saved
// twice, and the question before points that are in no saved report or CSV export are
// discarded by Reset, a new load or closing the window.
#include "vt_buoyancy.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>

#include "buoyant_density.h"

namespace {
// 75 matches QFont::Bold on Qt 5's 0–99 weight scale.
constexpr int kBold = 75;

// Missing field values are NaN, which == never matches, so two NaNs count as equal here. Otherwise
// equality is exact, so 1.0 and 1.0000001 differ.
bool same_number(double a, double b)
{
   return a == b || (std::isnan(a) && std::isnan(b));
}

// Two points hold the same values in every field.
bool same_point(const DataPoint& a, const DataPoint& b)
{
   // A saved point that differs from every written point in even one field, such as a renamed
   // peak, counts as unwritten in unwritten_point_count.
   return a.name == b.name && a.description == b.description && a.dataset == b.dataset
          && a.triple == b.triple && same_number(a.peakPosition, b.peakPosition)
          && same_number(a.peakDensity, b.peakDensity) && same_number(a.peakVbar, b.peakVbar)
          && same_number(a.temperature, b.temperature)
          && same_number(a.bufferDensity, b.bufferDensity)
          && same_number(a.bottomAtRest, b.bottomAtRest) && same_number(a.meniscus, b.meniscus)
          && same_number(a.bottom, b.bottom) && same_number(a.speed, b.speed)
          && same_number(a.gradientMW, b.gradientMW) && same_number(a.dens_0, b.dens_0)
          && same_number(a.gradientVbar, b.gradientVbar) && same_number(a.stretch, b.stretch);
}
}  // namespace

// The list and the three buttons are kept in members that refresh_points_list and the slots below
// use. This must therefore run before them, and refresh_points_list returns early while
// points_list is still null.
QLayout* VT_Buoyancy::create_points_panel()
{
   QVBoxLayout* panel = new QVBoxLayout;
   panel->setSpacing(2);

   QLabel* banner = vt_banner(tr("Saved Data Points"), 0, kBold);
   points_list = new QTreeWidget;
   points_list->setColumnCount(5);
   points_list->setHeaderLabels({tr("#"), tr("Cell / Channel / Wavelength"), tr("Peak name"),
                                 tr("Radius (cm)"), tr("Density (g/ml)")});
   points_list->setRootIsDecorated(false);
   // Several rows can be selected so that one Delete removes them all.
   points_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
   points_list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
   points_list->setMinimumHeight(110);
   pair_label(banner, points_list);

   delete_point_button = vt_pushbutton(tr("Delete"), false, 0);
   delete_point_button->setToolTip(tr("Delete the selected data points"));
   connect(delete_point_button, &QPushButton::clicked, this,
           &VT_Buoyancy::delete_selected_points);
   undo_save_button = vt_pushbutton(tr("Undo Last Save"), false, 0);
   connect(undo_save_button, &QPushButton::clicked, this, &VT_Buoyancy::undo_last_save);
   export_csv_button = vt_pushbutton(tr("Export CSV..."), false, 0);
   export_csv_button->setToolTip(tr("Write every field of all saved data points to a CSV "
                                    "file for a spreadsheet"));
   connect(export_csv_button, &QPushButton::clicked, this, &VT_Buoyancy::export_csv);
   // Delete is usable only while rows are selected. refresh_points_list turns it off again after
   // it rebuilds the rows.
   connect(points_list, &QTreeWidget::itemSelectionChanged, this, [this] {
      delete_point_button->setEnabled(!points_list->selectedItems().isEmpty());
   });

   QHBoxLayout* buttons = new QHBoxLayout;
   buttons->addWidget(delete_point_button);
   buttons->addWidget(undo_save_button);
   buttons->addStretch(1);
   buttons->addWidget(export_csv_button);

   panel->addWidget(banner);
   panel->addWidget(points_list, 1);
   panel->addLayout(buttons);
   return panel;
}

// Rebuilds every row from the session's points. Column 0 shows the 1-based number, and the user
// role keeps the 0-based index that delete_selected_points reads back: the third point shows "3"
// and stores 2.
void VT_Buoyancy::refresh_points_list()
{
   if (!points_list)
      return;
   points_list->clear();
   const QVector<DataPoint> points = session.data_points();
   for (int i = 0; i < points.size(); ++i)
   {
      const DataPoint& point = points[i];
      QTreeWidgetItem* item = new QTreeWidgetItem(
            points_list, {QString::number(i + 1), point.triple, point.name,
                          number_text(point.peakPosition), number_text(point.peakDensity)});
      item->setData(0, Qt::UserRole, i);
   }
   // Undo can never take back more saves than there are points: a count of 3 with only 2 points
   // left becomes 2.
   if (saves_to_undo > points.size())
      saves_to_undo = points.size();
   undo_save_button->setEnabled(saves_to_undo > 0);
   delete_point_button->setEnabled(false);
   export_csv_button->setEnabled(!points.isEmpty());
}

void VT_Buoyancy::delete_selected_points()
{
   QVector<int> rows;
   for (const QTreeWidgetItem* item : points_list->selectedItems())
      rows << item->data(0, Qt::UserRole).toInt();
   // Removing from the highest index down keeps the lower indices valid. With rows 1 and 3
   // selected, 3 goes first. Removing 1 first would shift the old row 3 to index 2 and delete the
   // wrong point.
   std::sort(rows.begin(), rows.end(), std::greater<int>());
   // Indices outside the current list are skipped.
   for (int row : rows)
      if (row >= 0 && row < session.points().size())
         session.points().remove(row);
   // Undo takes back saves, not deletions.
   saves_to_undo = 0;
   refresh_points_list();
}

// save appends each new point at the end, and any deletion sets the count to zero. The last point
// is therefore the most recent save still counted.
void VT_Buoyancy::undo_last_save()
{
   if (saves_to_undo <= 0 || session.points().isEmpty())
      return;
   session.points().removeLast();
   --saves_to_undo;
   refresh_points_list();
}

// Each point is compared with every written point. Two identical saved points both count as
// written when one copy of them was written.
int VT_Buoyancy::unwritten_point_count() const
{
   int count = 0;
   for (const DataPoint& point : session.data_points())
   {
      const bool written = std::any_of(written_points.begin(), written_points.end(),
                                       [&point](const DataPoint& w) { return same_point(w, point); });
      if (!written)
         ++count;
   }
   return count;
}

void VT_Buoyancy::mark_written(const QVector<DataPoint>& points)
{
   for (const DataPoint& point : points)
      written_points << point;
}

// Returns at once when nothing is unwritten. The action text starts the sentence, e.g. "Closing
// the window discards…". Cancel is the default button, so pressing Enter keeps the points.
bool VT_Buoyancy::confirm_discard(const QString& action)
{
   const int unwritten = unwritten_point_count();
   if (unwritten == 0)
      return true;
   QMessageBox box(QMessageBox::Warning, tr("Unsaved Data Points"),
                   tr("%1 discards the saved data points.\n"
                      "Data points in no saved report or CSV export: %2.\n"
                      "Discard them?")
                         .arg(action)
                         .arg(unwritten),
                   QMessageBox::Discard | QMessageBox::Cancel, this);
   box.setDefaultButton(QMessageBox::Cancel);
   return box.exec() == QMessageBox::Discard;
}

// A peak counts as the same when dataset, triple, speed and peak radius match, whatever its name.
// Only the first match is asked about, named by its 1-based number. With no match the save goes
// ahead without a question.
bool VT_Buoyancy::confirm_duplicate(const DataPoint& point)
{
   const QVector<DataPoint> points = session.data_points();
   for (int i = 0; i < points.size(); ++i)
   {
      const DataPoint& saved = points[i];
      if (saved.dataset != point.dataset || saved.triple != point.triple
          || !same_number(saved.speed, point.speed)
          || !same_number(saved.peakPosition, point.peakPosition))
         continue;
      QMessageBox box(QMessageBox::Question, tr("Peak Already Saved"),
                      tr("The peak at %1 cm of %2 at %3 rpm is already saved as data "
                         "point %4.\nSave it once more?")
                            .arg(number_text(point.peakPosition), point.triple,
                                 number_text(point.speed))
                            .arg(i + 1),
                      QMessageBox::Yes | QMessageBox::No, this);
      box.setDefaultButton(QMessageBox::No);
      return box.exec() == QMessageBox::Yes;
   }
   return true;
}

// Ignoring the event keeps the window open. The fits are cancelled only after the user agrees, so
// Cancel leaves waiting fits in place.
void VT_Buoyancy::closeEvent(QCloseEvent* event)
{
   if (!confirm_discard(tr("Closing the window")))
   {
      event->ignore();
      return;
   }
   // The band fits still waiting are dropped; the running one ends on its own.
   cancel_fits();
   VT_Widgets::closeEvent(event);
}
