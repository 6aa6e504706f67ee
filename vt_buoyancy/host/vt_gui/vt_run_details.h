// Run details: a modal summary of a loaded run for the scientist: per triple its
// description, scan count, speeds, duration, temperature range and spread (with a
// warning when the spread exceeds the allowed tolerance), and its scan table.
#ifndef VT_RUN_DETAILS_H
#define VT_RUN_DETAILS_H

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QVector>

#include "vt_dataIO.h"

class QComboBox;
class QLabel;
class QTableWidget;

class VT_RunDetails2 : public QDialog
{
    Q_OBJECT

public:
    VT_RunDetails2(const QVector<VT_DataIO::RawData>& all_data, const QString& run_id,
                   const QString& directory, const QStringList& triples,
                   QWidget* parent = nullptr);

    // Summary lines of one triple, as shown (also used by tests).
    static QStringList summary(const VT_DataIO::RawData& data);

private slots:
    void show_triple(int index);

private:
    const QVector<VT_DataIO::RawData> all_data_;
    QComboBox* triple_selector_;
    QLabel* summary_label_;
    QTableWidget* scan_table_;
};

#endif
