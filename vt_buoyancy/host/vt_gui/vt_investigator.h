// Investigator choice: a modal dialog listing the investigators of the database,
// searchable by name. Accepting stores the chosen investigator (ID, name, level)
// in the settings, where every part of the program reads it.
#ifndef VT_INVESTIGATOR_H
#define VT_INVESTIGATOR_H

#include <QDialog>
#include <QString>
#include <QVector>

class QLabel;
class QLineEdit;
class QTreeWidget;

class VT_Investigator : public QDialog
{
    Q_OBJECT

public:
    struct Person
    {
        int id = 0;
        QString name;
        int level = 0;
    };

    // with_signal: emit investigator_accepted on accept; investigator_id: the current
    // investigator, selected at the start (<= 0: none).
    explicit VT_Investigator(bool with_signal = false, int investigator_id = -1,
                             QWidget* parent = nullptr);

    const QVector<Person>& people() const { return people_; }
    bool select_investigator(int id);   // false when not listed

signals:
    void investigator_accepted(int id);

public slots:
    void accept() override;

private slots:
    void filter(const QString& text);

private:
    void list_people(int current_id);

    bool with_signal_;
    QLineEdit* search_field_;
    QTreeWidget* person_list_;
    QLabel* status_label_;
    QVector<Person> people_;
};

#endif
