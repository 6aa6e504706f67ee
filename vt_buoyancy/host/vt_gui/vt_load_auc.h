// Run loader: a modal dialog listing the runs found in the run directory (on disk)
// or in the database, with run id, date, experiment type and triple count. On
// accept it fills the caller's lists with the chosen run: one RawData per triple in
// triple order, the triple texts ("cell / channel / wavelength") and the run's
// directory, whose last path section is the run id.
#ifndef VT_LOAD_AUC_H
#define VT_LOAD_AUC_H

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QVector>

#include "vt_dataIO.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class VT_Disk_DB_Controls;

class VT_LoadAUC : public QDialog
{
    Q_OBJECT

public:
    // One run as listed.
    struct RunEntry
    {
        QString run_id;
        QString directory;      // disk: the run directory; database: empty
        QString date;           // yyyy-MM-dd hh:mm of the run data
        QString experiment_type;
        int triple_count = 0;
    };

    // disk: start with the disk listing (true) or the database (false).
    VT_LoadAUC(bool disk, QVector<VT_DataIO::RawData>& all_data, QStringList& triples,
               QString& work_dir, QWidget* parent = nullptr);

    // What the dialog can be driven through (also by tests).
    QString run_directory() const;                 // the folder whose runs are listed (disk)
    void set_run_directory(const QString& folder); // list the runs of another folder
    bool database_source() const;
    void set_source(bool database);                // list from disk or database; emits changed
    const QVector<RunEntry>& runs() const { return runs_; }
    bool select_run(const QString& run_id);        // false when not listed
    QStringList load_errors() const { return load_errors_; }  // files skipped at the last accept

signals:
    void changed(bool database);  // the user switched the data source

public slots:
    void accept() override;   // loads the selected run; stays open when it cannot be loaded

private slots:
    void source_changed(bool database);
    void browse();
    void folder_edited();

private:
    void list_runs();
    void list_disk_runs();
    void list_database_runs();
    bool load_disk_run(const RunEntry& run);
    bool load_database_run(const RunEntry& run);

    QVector<VT_DataIO::RawData>& all_data_;
    QStringList& triples_;
    QString& work_dir_;

    VT_Disk_DB_Controls* source_;
    QLineEdit* folder_field_;
    QPushButton* browse_button_;
    QTreeWidget* run_list_;
    QLabel* status_label_;
    QPushButton* load_button_;
    QVector<RunEntry> runs_;
    QStringList load_errors_;
};

#endif
