// Data source choice, disk or database, as a row of two exclusive radio buttons.
// The choice made by the user is remembered for the next program start.
#ifndef VT_DISK_DB_CONTROLS_H
#define VT_DISK_DB_CONTROLS_H

#include <QHBoxLayout>

class QRadioButton;

class VT_Disk_DB_Controls : public QHBoxLayout
{
    Q_OBJECT

public:
    enum Source { Default = 0, Disk = 1, DB = 2 };  // Default: the source chosen last time

    explicit VT_Disk_DB_Controls(int source = Default);

    bool db() const;   // true: database, false: disk
    void set_db();     // select the database without emitting changed
    void set_disk();   // select the disk without emitting changed

signals:
    void changed(bool db);  // the user switched the source; true = database

private slots:
    void clicked_db(bool on);

private:
    QRadioButton* disk_button_;
    QRadioButton* db_button_;
};

#endif
