// Run details dialog: what a scientist checks before analysing a run.
#include "vt_run_details.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "vt_gui_settings.h"
#include "vt_settings.h"
#include "vt_widgets.h"

namespace {
// Six significant digits: 0.12345678 shows as 0.123457, and 7200 as 7200.
QString number(double value) { return QString::number(value, 'g', 6); }

// "1 h 02 min 05 s" style duration.
QString duration_text(double seconds)
{
    // Negative durations count as 0 and fractions round to whole seconds: 3725 s gives h 1, m 2, s
    // 5, shown as "1 h 02 min 05 s"; 65 s shows as "1 min 05 s".
    const qint64 total = qRound64(qMax(0.0, seconds));
    const qint64 h = total / 3600, m = (total % 3600) / 60, s = total % 60;
    if (h > 0)
        return VT_RunDetails2::tr("%1 h %2 min %3 s").arg(h).arg(m, 2, 10, QLatin1Char('0'))
            .arg(s, 2, 10, QLatin1Char('0'));
    if (m > 0)
        return VT_RunDetails2::tr("%1 min %2 s").arg(m).arg(s, 2, 10, QLatin1Char('0'));
    return VT_RunDetails2::tr("%1 s").arg(s);
}
}  // namespace

// Only a reference to all_data is kept, so the caller's vector must outlive the dialog.
VT_RunDetails2::VT_RunDetails2(const QVector<VT_DataIO::RawData>& all_data,
                               const QString& run_id, const QString& directory,
                               const QStringList& triples, QWidget* parent)
    : QDialog(parent), all_data_(all_data)
{
    setWindowTitle(tr("Run Details: %1").arg(run_id));
    setPalette(VT_GuiSettings::frameColor());
    setFont(VT_GuiSettings::font());
    auto* layout = new QVBoxLayout(this);

    auto* head = new QGridLayout;
    head->addWidget(VT_Widgets::vt_label(tr("Run ID:"), 0, QFont::Bold), 0, 0);
    head->addWidget(VT_Widgets::vt_lineedit(run_id, 0, true), 0, 1);
    head->addWidget(VT_Widgets::vt_label(tr("Directory:"), 0, QFont::Bold), 1, 0);
    head->addWidget(VT_Widgets::vt_lineedit(directory, 0, true), 1, 1);
    head->addWidget(VT_Widgets::vt_label(tr("Triples:"), 0, QFont::Bold), 2, 0);
    head->addWidget(VT_Widgets::vt_lineedit(QString::number(all_data.size()), 0, true), 2, 1);
    head->addWidget(VT_Widgets::vt_label(tr("Cell / Channel / Wavelength:"), 0, QFont::Bold), 3, 0);
    triple_selector_ = VT_Widgets::vt_comboBox();
    for (int i = 0; i < all_data.size(); ++i)
        triple_selector_->addItem(i < triples.size() ? triples[i] : all_data[i].tripleText());
    head->addWidget(triple_selector_, 3, 1);
    layout->addLayout(head);

    layout->addWidget(VT_Widgets::vt_banner(tr("Triple Summary")));
    summary_label_ = VT_Widgets::vt_label(QString());
    summary_label_->setObjectName("summary");
    summary_label_->setTextFormat(Qt::PlainText);
    summary_label_->setWordWrap(true);
    layout->addWidget(summary_label_);

    layout->addWidget(VT_Widgets::vt_banner(tr("Scans")));
    scan_table_ = new QTableWidget(0, 4);
    scan_table_->setHorizontalHeaderLabels(
        {tr("Scan"), tr("Time (s)"), tr("Speed (rpm)"), tr("Temperature (°C)")});
    scan_table_->verticalHeader()->hide();
    scan_table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    scan_table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    scan_table_->setMinimumSize(480, 220);
    layout->addWidget(scan_table_, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    connect(triple_selector_, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &VT_RunDetails2::show_triple);
    // Fills the summary and table for the first triple; with no data, index 0 fails the range
    // check and "No data loaded." is shown.
    show_triple(0);
}

QStringList VT_RunDetails2::summary(const VT_DataIO::RawData& data)
{
    QStringList lines;
    lines << tr("Description: %1").arg(data.description.isEmpty() ? tr("(none)")
                                                                  : data.description);
    lines << tr("Data type: %1").arg(data.dataType());
    lines << tr("Scans: %1 of %2 radii").arg(data.scanCount()).arg(data.pointCount());
    // The range is the first and last radius as stored.
    if (data.pointCount() > 0)
        lines << tr("Radius range: %1 to %2 cm")
                     .arg(number(data.xvalues.first()), number(data.xvalues.last()));
    // Returns early because the loop below starts from the first scan's values, which need at
    // least one scan.
    if (data.scanCount() == 0)
        return lines;

    // Distinct speeds in order of first appearance, compared after formatting, so 40000 and
    // 40000.0 count as one step.
    QStringList speeds;
    double t_min = data.scanData.first().temperature, t_max = t_min;
    double time_min = data.scanData.first().seconds, time_max = time_min;
    for (const VT_DataIO::Scan& scan : data.scanData) {
        const QString speed = number(scan.rpm);
        if (!speeds.contains(speed))
            speeds << speed;
        t_min = std::min(t_min, scan.temperature);
        t_max = std::max(t_max, scan.temperature);
        time_min = std::min(time_min, scan.seconds);
        time_max = std::max(time_max, scan.seconds);
    }
    lines << tr("Speed steps (rpm): %1").arg(speeds.join(QStringLiteral(", ")));
    lines << tr("Duration: %1 (scans from %2 s to %3 s)")
                 .arg(duration_text(time_max - time_min), number(time_min), number(time_max));
    // The spread comes from the data itself, not from t_max minus t_min, and it alone is compared
    // with the tolerance.
    const double spread = data.temperature_spread();
    lines << tr("Temperature: %1 to %2 °C, spread %3 °C")
                 .arg(number(t_min), number(t_max), number(spread));
    const double tolerance = VT_Settings::tempTolerance();
    // The warning appears only when the spread is strictly greater than the setting; equal passes.
    if (spread > tolerance)
        lines << tr("Warning: the temperature spread exceeds the allowed %1 °C; "
                    "densities may be less accurate.").arg(number(tolerance));
    return lines;
}

void VT_RunDetails2::show_triple(int index)
{
    // An empty selector reports index -1, which lands here and clears the table.
    if (index < 0 || index >= all_data_.size()) {
        summary_label_->setText(tr("No data loaded."));
        scan_table_->setRowCount(0);
        return;
    }
    const VT_DataIO::RawData& data = all_data_[index];
    summary_label_->setText(summary(data).join('\n'));
    scan_table_->setRowCount(data.scanCount());
    for (int i = 0; i < data.scanCount(); ++i) {
        const VT_DataIO::Scan& scan = data.scanData[i];
        // Scans are numbered from 1 in the first column.
        const QStringList cells = {QString::number(i + 1), number(scan.seconds), number(scan.rpm),
                                   number(scan.temperature)};
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            scan_table_->setItem(i, c, item);
        }
    }
}
