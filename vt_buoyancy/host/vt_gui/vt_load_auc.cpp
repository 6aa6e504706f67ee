// Run loader dialog: lists the runs of the run directory or of the database and
// reads the chosen one into the caller's lists.
#include "vt_load_auc.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "vt_db2.h"
#include "vt_db_import.h"
#include "vt_disk_db_controls.h"
#include "vt_gui_settings.h"
#include "vt_passwd.h"
#include "vt_run_description.h"
#include "vt_settings.h"
#include "vt_widgets.h"

namespace {

// Values double as the column indexes of run_list_, so their order must match the header labels
// set in the constructor.
enum Column { RunColumn, DateColumn, TypeColumn, TriplesColumn };

// "<run id>.<type>.<cell>.<channel>.<wavelength>.auc" -> "<type>"
QString data_type_of(const QString& auc_file_name)
{
    // Counts sections from the end, so dots inside the run id do not shift it: "R1.RA.1.A.260.auc"
    // gives sections -1 "auc", -2 "260", -3 "A", -4 "1", -5 "RA".
    return auc_file_name.section(QLatin1Char('.'), -5, -5);
}

// Experiment type named by the run description of a run directory, or empty.
QString experiment_type_of(const QString& directory, const QString& run_id,
                           const QString& data_type)
{
    // With no run description found, the type stays empty, and list_runs shows it as "(unknown)".
    const QString file = findRunDescription(directory, run_id, data_type);
    if (file.isEmpty())
        return QString();
    VT_RunDescription description;
    QString error;
    // A description that cannot be read is treated like a missing one; the error text is dropped,
    // so listing never stops on a bad file.
    if (!readRunDescription(file, description, error))
        return QString();
    return description.experiment_type;
}

}  // namespace

// The caller's lists are held by reference and written only by a successful load in accept, so a
// cancelled dialog or a failed load leaves them as they were.
VT_LoadAUC::VT_LoadAUC(bool disk, QVector<VT_DataIO::RawData>& all_data, QStringList& triples,
                       QString& work_dir, QWidget* parent)
    : QDialog(parent), all_data_(all_data), triples_(triples), work_dir_(work_dir)
{
    setWindowTitle(tr("Load Run Data"));
    setModal(true);
    setPalette(VT_GuiSettings::frameColor());
    setFont(VT_GuiSettings::font());
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(4);

    // source
    auto* source_row = new QHBoxLayout;
    source_row->addWidget(VT_Widgets::vt_label(tr("Data source:"), 0, QFont::Bold));
    // The disk flag only picks the starting source; the source controls can switch it later
    // through source_changed.
    source_ = new VT_Disk_DB_Controls(disk ? VT_Disk_DB_Controls::Disk : VT_Disk_DB_Controls::DB);
    source_row->addLayout(source_);
    source_row->addStretch(1);
    layout->addLayout(source_row);

    // run directory
    auto* folder_row = new QHBoxLayout;
    folder_row->addWidget(VT_Widgets::vt_label(tr("Run directory:"), 0, QFont::Bold));
    // The folder field starts from the stored run directory, which load_disk_run updates after
    // each successful disk load.
    folder_field_ = VT_Widgets::vt_lineedit(VT_Settings::runDirectory());
    folder_field_->setObjectName("run_directory");
    folder_field_->setMinimumWidth(360);
    folder_field_->setToolTip(tr("Folder holding one sub-folder per run, named by its run id"));
    browse_button_ = VT_Widgets::vt_pushbutton(tr("Browse..."));
    folder_row->addWidget(folder_field_, 1);
    folder_row->addWidget(browse_button_);
    layout->addLayout(folder_row);

    // runs
    run_list_ = new QTreeWidget;
    run_list_->setObjectName("run_list");
    run_list_->setHeaderLabels({tr("Run ID"), tr("Date"), tr("Experiment Type"), tr("Triples")});
    run_list_->setRootIsDecorated(false);
    run_list_->setAlternatingRowColors(true);
    run_list_->setSortingEnabled(true);
    run_list_->setSelectionMode(QAbstractItemView::SingleSelection);
    run_list_->header()->setSectionResizeMode(RunColumn, QHeaderView::Stretch);
    run_list_->setMinimumSize(560, 260);
    layout->addWidget(run_list_, 1);

    status_label_ = VT_Widgets::vt_label(QString());
    status_label_->setObjectName("status");
    status_label_->setWordWrap(true);
    layout->addWidget(status_label_);

    // buttons
    auto* buttons = new QDialogButtonBox;
    load_button_ = buttons->addButton(tr("Load"), QDialogButtonBox::AcceptRole);
    load_button_->setDefault(true);
    buttons->addButton(QDialogButtonBox::Cancel);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &VT_LoadAUC::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &VT_LoadAUC::reject);
    // A double click loads the clicked run through the same accept path as the Load button, so the
    // same checks and messages apply.
    connect(run_list_, &QTreeWidget::itemDoubleClicked, this, &VT_LoadAUC::accept);
    // Keeps Load enabled only while a row is selected, so accept normally finds a current item.
    connect(run_list_, &QTreeWidget::itemSelectionChanged, this,
            [this]() { load_button_->setEnabled(!run_list_->selectedItems().isEmpty()); });
    connect(browse_button_, &QPushButton::clicked, this, &VT_LoadAUC::browse);
    connect(folder_field_, &QLineEdit::editingFinished, this, &VT_LoadAUC::folder_edited);
    connect(source_, &VT_Disk_DB_Controls::changed, this, &VT_LoadAUC::source_changed);

    // Comes last because list_runs uses the folder field, browse button, run list, status label
    // and Load button, all of which must exist by then.
    list_runs();
}

QString VT_LoadAUC::run_directory() const { return folder_field_->text().trimmed(); }

// In database mode the folder is only stored; its runs are listed once the source is switched back
// to disk, since list_runs reads the field then.
void VT_LoadAUC::set_run_directory(const QString& folder)
{
    folder_field_->setText(folder);
    if (!database_source())
        list_runs();
}

bool VT_LoadAUC::database_source() const { return source_->db(); }

void VT_LoadAUC::set_source(bool database)
{
    // An unchanged source returns early, so neither the setting nor the changed signal is touched.
    if (database == database_source())
        return;
    if (database)
        source_->set_db();
    else
        source_->set_disk();
    // Called directly so the listing, the stored setting and the changed signal follow a
    // programmatic switch as well as a user one.
    source_changed(database);
}

void VT_LoadAUC::source_changed(bool database)
{
    // Stores the choice under "data_source_db" so it can be read back on a later start.
    VT_GuiSettings::setValue(QStringLiteral("data_source_db"), database);
    list_runs();
    emit changed(database);
}

void VT_LoadAUC::browse()
{
    const QString folder = QFileDialog::getExistingDirectory(this, tr("Run Directory"),
                                                             run_directory());
    // A cancelled folder dialog returns an empty text, and the current folder stays as it was.
    if (!folder.isEmpty())
        set_run_directory(folder);
}

void VT_LoadAUC::folder_edited()
{
    if (!database_source())
        list_runs();
}

// Linear search by the Run ID text; the first match becomes current, so a following accept loads
// that run.
bool VT_LoadAUC::select_run(const QString& run_id)
{
    for (int i = 0; i < run_list_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = run_list_->topLevelItem(i);
        if (item->text(RunColumn) == run_id) {
            run_list_->setCurrentItem(item);
            item->setSelected(true);
            return true;
        }
    }
    return false;
}

void VT_LoadAUC::list_runs()
{
    // runs_ is rebuilt on every listing, and each row stores its index into runs_, so runs_ must
    // not change between listing and accept.
    runs_.clear();
    const bool database = database_source();
    folder_field_->setEnabled(!database);
    browse_button_->setEnabled(!database);
    if (database)
        list_database_runs();
    else
        list_disk_runs();

    // Sorting stays off while rows are added so that they are not re-sorted on each insert; the
    // index kept in UserRole keeps each row tied to its entry whatever order the rows take.
    run_list_->setSortingEnabled(false);
    run_list_->clear();
    for (int i = 0; i < runs_.size(); ++i) {
        const RunEntry& run = runs_[i];
        auto* item = new QTreeWidgetItem(run_list_);
        item->setText(RunColumn, run.run_id);
        item->setText(DateColumn, run.date);
        item->setText(TypeColumn, run.experiment_type.isEmpty() ? tr("(unknown)")
                                                                : run.experiment_type);
        // Stored as a number rather than text, so sorting by this column compares counts, putting
        // 9 before 12.
        item->setData(TriplesColumn, Qt::DisplayRole, run.triple_count);
        item->setData(RunColumn, Qt::UserRole, i);
        if (!run.directory.isEmpty())
            item->setToolTip(RunColumn, run.directory);
    }
    run_list_->setSortingEnabled(true);
    run_list_->sortByColumn(RunColumn, Qt::AscendingOrder);
    for (int c = DateColumn; c <= TriplesColumn; ++c)
        run_list_->resizeColumnToContents(c);
    // After sorting, the first row by run id becomes current; on an empty list there is no current
    // item, and Load is disabled.
    if (run_list_->topLevelItemCount() > 0)
        run_list_->setCurrentItem(run_list_->topLevelItem(0));
    load_button_->setEnabled(run_list_->currentItem() != nullptr);
}

void VT_LoadAUC::list_disk_runs()
{
    const QString folder = run_directory();
    const QDir dir(folder);
    // An empty or missing folder leaves runs_ empty, so the list is cleared and only this message
    // is shown.
    if (folder.isEmpty() || !dir.exists()) {
        status_label_->setText(tr("The run directory \"%1\" does not exist. Choose another "
                                  "with \"Browse...\".").arg(folder));
        return;
    }

    // The folder itself, when it is a run directory, then every sub-folder holding data.
    QStringList candidates;
    // For a folder /data/runs holding R1 and R2, the candidates are /data/runs, /data/runs/R1 and
    // /data/runs/R2, in name order; /data/runs becomes a run only if it holds run files itself.
    candidates << dir.absolutePath();
    for (const QFileInfo& sub : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Readable,
                                                  QDir::Name))
        candidates << sub.absoluteFilePath();

    for (const QString& candidate : candidates) {
        // Every entry named like a run file, hidden ones included: loading the run then
        // reads or reports each of them.
        const QFileInfoList files = VT_DataIO::runFileEntries(candidate);
        if (files.isEmpty())
            continue;
        RunEntry run;
        run.directory = candidate;
        // The run id is the candidate folder's own name, so a run is listed under its folder name,
        // not a name taken from its files.
        run.run_id = QFileInfo(candidate).fileName();
        run.triple_count = files.size();
        QDateTime newest;
        // The listed date is the newest modification time among the run's files.
        for (const QFileInfo& file : files)
            if (!newest.isValid() || file.lastModified() > newest)
                newest = file.lastModified();
        run.date = newest.toString(QStringLiteral("yyyy-MM-dd hh:mm"));
        // The data type is taken from the first file only, and it chooses which run description is
        // looked up.
        run.experiment_type =
            experiment_type_of(candidate, run.run_id, data_type_of(files.first().fileName()));
        runs_.append(run);
    }

    status_label_->setText(runs_.isEmpty()
        ? tr("No runs (folders holding *.auc files) in \"%1\".").arg(dir.absolutePath())
        : tr("%n run(s) in \"%1\".", nullptr, runs_.size()).arg(dir.absolutePath()));
}

void VT_LoadAUC::list_database_runs()
{
    // Database runs are listed per investigator, so without a positive id nothing is queried.
    const int investigator = VT_Settings::vt_inv_ID();
    if (investigator <= 0) {
        status_label_->setText(tr("The database lists runs by investigator, and none is "
                                  "selected: choose one with \"Select Investigator\" first."));
        return;
    }
    // The password comes from VT_Passwd, which returns an empty text when the user cancels its
    // prompt.
    VT_DB2 db(VT_Passwd::getPasswd());
    if (db.lastErrno() != VT_DB2::OK) {
        status_label_->setText(tr("Could not connect to the database:\n%1").arg(db.lastError()));
        return;
    }
    if (db.query({QStringLiteral("get_experiment_desc"), QString::number(investigator)})
        != VT_DB2::OK) {
        status_label_->setText(tr("The list of runs could not be read:\n%1").arg(db.lastError()));
        return;
    }
    QVector<qint64> experiment_ids;
    // Result columns: 0 experiment id, 1 run id, 2 experiment type, 4 date; column 3 is not read.
    // experiment_ids is kept parallel to runs_ by index.
    while (db.next()) {
        RunEntry run;
        experiment_ids.append(db.value(0).toLongLong());
        run.run_id = db.value(1).toString();
        run.experiment_type = db.value(2).toString();
        const QDateTime date = QDateTime::fromString(db.value(4).toString(), Qt::ISODate);
        // A date that is not in ISO form is shown as the raw text.
        run.date = date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd hh:mm"))
                                  : db.value(4).toString();
        runs_.append(run);
    }
    // Triple counts are fetched only after all runs have been read, because each new query on the
    // same connection replaces the result being walked. A query that fails leaves the count at 0.
    for (int i = 0; i < runs_.size(); ++i)
        if (db.query({QStringLiteral("get_rawData_desc"), QString::number(experiment_ids[i])})
            == VT_DB2::OK)
            runs_[i].triple_count = db.numRows();

    status_label_->setText(runs_.isEmpty()
        ? tr("No runs in the database for investigator %1.").arg(investigator)
        : tr("%n run(s) in the database for investigator %1.", nullptr, runs_.size())
              .arg(investigator));
}

void VT_LoadAUC::accept()
{
    QTreeWidgetItem* item = run_list_->currentItem();
    if (item == nullptr) {
        QMessageBox::warning(this, tr("No Run Selected"), tr("Select a run in the list first."));
        return;
    }
    // value() returns an empty RunEntry for an index outside runs_, and loading it then fails with
    // a message instead of reading out of range.
    const RunEntry run = runs_.value(item->data(RunColumn, Qt::UserRole).toInt());
    // Cleared on each attempt so that load_errors() reports only the last accept.
    load_errors_.clear();
    const bool loaded = database_source() ? load_database_run(run) : load_disk_run(run);
    if (!loaded)
        return;  // the message has been shown; the user may pick another run
    QDialog::accept();
}

bool VT_LoadAUC::load_disk_run(const RunEntry& run)
{
    QVector<VT_DataIO::RawData> data;
    QStringList triples;
    // Reads into local lists so the caller's lists change only once at least one triple was read.
    VT_DataIO::readRunDirectory(run.directory, data, triples, load_errors_);

    if (data.isEmpty()) {
        QMessageBox::warning(this, tr("Run Not Loaded"),
            tr("No data file of run \"%1\" could be read.\n\n%2")
                .arg(run.run_id, load_errors_.isEmpty() ? tr("The run directory holds no "
                                                             "*.auc files.")
                                                        : load_errors_.join('\n')));
        return false;
    }
    // Files that failed are reported, but the triples that were read are still loaded.
    if (!load_errors_.isEmpty())
        QMessageBox::warning(this, tr("Files Skipped"),
            tr("%n data file(s) of run \"%1\" could not be read and were not loaded:\n\n%2",
               nullptr, load_errors_.size())
                .arg(run.run_id, load_errors_.join('\n')));

    all_data_ = data;
    triples_ = triples;
    work_dir_ = QDir::cleanPath(run.directory);
    // The listed folder is offered next time; when it was a run directory itself,
    // the folder above it, so that its sibling runs are listed too.
    const QString listed = QDir(run_directory()).absolutePath();
    // Listed /data/runs/R1 and loaded /data/runs/R1 stores /data/runs; listed /data/runs and
    // loaded /data/runs/R1 stores /data/runs as well.
    VT_Settings::set_runDirectory(QDir::cleanPath(run.directory) == QDir::cleanPath(listed)
                                      ? QFileInfo(listed).absolutePath()
                                      : listed);
    return true;
}

bool VT_LoadAUC::load_database_run(const RunEntry& run)
{
    // Each load opens its own connection instead of reusing the one from listing.
    VT_DB2 db(VT_Passwd::getPasswd());
    if (db.lastErrno() != VT_DB2::OK) {
        QMessageBox::warning(this, tr("Connection Problem"),
                             tr("Could not connect to the database:\n%1").arg(db.lastError()));
        return false;
    }
    VT_RunDescription description;
    QVector<VT_DataIO::RawData> data;
    QStringList triples;
    QString error;
    // A read that reports success but returns no triples is handled as a failure too.
    if (!readRunFromDatabase(db, run.run_id, VT_Settings::vt_inv_ID(), description, data,
                             triples, error) || data.isEmpty()) {
        QMessageBox::warning(this, tr("Run Not Loaded"),
                             tr("Run \"%1\" could not be read from the database:\n%2")
                                 .arg(run.run_id, error.isEmpty() ? tr("it holds no data")
                                                                  : error));
        return false;
    }
    all_data_ = data;
    triples_ = triples;
    // A run from the database has no folder of its own; its would-be folder in the run
    // directory carries the run id as its last section.
    work_dir_ = QDir::cleanPath(VT_Settings::runDirectory() + QLatin1Char('/') + run.run_id);
    return true;
}
