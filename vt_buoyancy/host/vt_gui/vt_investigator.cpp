// Investigator dialog: choose the investigator from the database.
#include "vt_investigator.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "vt_db2.h"
#include "vt_gui_settings.h"
#include "vt_passwd.h"
#include "vt_settings.h"
#include "vt_widgets.h"

namespace {
enum Column { IdColumn, NameColumn, EmailColumn, LevelColumn };
}

VT_Investigator::VT_Investigator(bool with_signal, int investigator_id, QWidget* parent)
    : QDialog(parent), with_signal_(with_signal)
{
    setWindowTitle(tr("Select Investigator"));
    setModal(true);
    setPalette(VT_GuiSettings::frameColor());
    setFont(VT_GuiSettings::font());
    auto* layout = new QVBoxLayout(this);

    auto* search_row = new QHBoxLayout;
    search_row->addWidget(VT_Widgets::vt_label(tr("Search:"), 0, QFont::Bold));
    search_field_ = VT_Widgets::vt_lineedit();
    search_field_->setPlaceholderText(tr("part of a name"));
    search_row->addWidget(search_field_, 1);
    layout->addLayout(search_row);

    person_list_ = new QTreeWidget;
    person_list_->setObjectName("investigator_list");
    person_list_->setHeaderLabels({tr("ID"), tr("Name"), tr("E-mail"), tr("Level")});
    person_list_->setRootIsDecorated(false);
    person_list_->setAlternatingRowColors(true);
    person_list_->header()->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
    person_list_->setMinimumSize(440, 240);
    layout->addWidget(person_list_, 1);

    status_label_ = VT_Widgets::vt_label(QString());
    status_label_->setWordWrap(true);
    layout->addWidget(status_label_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("Select"));
    layout->addWidget(buttons);

    // accept is the overridden slot, so Select and a double click both go through its checks
    // before the dialog closes.
    connect(buttons, &QDialogButtonBox::accepted, this, &VT_Investigator::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(person_list_, &QTreeWidget::itemDoubleClicked, this, &VT_Investigator::accept);
    connect(search_field_, &QLineEdit::textChanged, this, &VT_Investigator::filter);

    // The list is filled last, once the list widget and status label it writes to exist, and it
    // then selects the given investigator.
    list_people(investigator_id);
}

void VT_Investigator::list_people(int current_id)
{
    // people_ and the rows are rebuilt together; every row's ID comes from an entry of people_,
    // which accept relies on to find the name and level.
    people_.clear();
    person_list_->clear();
    VT_DB2 db(VT_Passwd::getPasswd());
    // On a failed connection or query the list stays empty and only the status label tells why;
    // the dialog still opens.
    if (db.lastErrno() != VT_DB2::OK) {
        status_label_->setText(tr("Could not connect to the database:\n%1").arg(db.lastError()));
        return;
    }
    if (db.query({QStringLiteral("get_investigators")}) != VT_DB2::OK) {
        status_label_->setText(tr("The investigators could not be read:\n%1").arg(db.lastError()));
        return;
    }
    // Result columns are read by position: 0 ID, 1 name, 2 e-mail, 3 level; the e-mail is only
    // shown and is not kept in Person.
    while (db.next()) {
        Person person;
        person.id = db.value(0).toInt();
        person.name = db.value(1).toString();
        person.level = db.value(3).toInt();
        people_.append(person);
        auto* item = new QTreeWidgetItem(person_list_);
        // ID and level are stored as numbers under DisplayRole, so select_investigator and accept
        // read them back with toInt.
        item->setData(IdColumn, Qt::DisplayRole, person.id);
        item->setText(NameColumn, person.name);
        item->setText(EmailColumn, db.value(2).toString());
        item->setData(LevelColumn, Qt::DisplayRole, person.level);
    }
    status_label_->setText(people_.isEmpty()
        ? tr("The database lists no investigators yet; the import tool adds them.")
        : tr("%n investigator(s).", nullptr, people_.size()));
    // When the given ID is not listed, for example the default -1, the first row becomes current;
    // an empty list leaves nothing selected.
    if (!select_investigator(current_id) && person_list_->topLevelItemCount() > 0)
        person_list_->setCurrentItem(person_list_->topLevelItem(0));
}

bool VT_Investigator::select_investigator(int id)
{
    for (int i = 0; i < person_list_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = person_list_->topLevelItem(i);
        // A hidden row is never selected, so a search that hides the investigator makes this
        // return false.
        if (item->data(IdColumn, Qt::DisplayRole).toInt() == id && !item->isHidden()) {
            person_list_->setCurrentItem(item);
            return true;
        }
    }
    return false;
}

void VT_Investigator::filter(const QString& text)
{
    for (int i = 0; i < person_list_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = person_list_->topLevelItem(i);
        // Only the name column is matched, ignoring case; an empty search text is contained in
        // every name and shows all rows again.
        item->setHidden(!item->text(NameColumn).contains(text, Qt::CaseInsensitive));
    }
}

void VT_Investigator::accept()
{
    QTreeWidgetItem* item = person_list_->currentItem();
    // The current row can be hidden by the search, so a hidden current row counts as no choice.
    if (item == nullptr || item->isHidden()) {
        QMessageBox::warning(this, tr("No Investigator Selected"),
                             tr("Select an investigator in the list first."));
        return;
    }
    const int id = item->data(IdColumn, Qt::DisplayRole).toInt();
    // Every entry with the ID writes the settings, so with duplicate IDs the last one listed wins.
    for (const Person& person : people_)
        if (person.id == id) {
            VT_Settings::set_vt_inv_ID(person.id);
            VT_Settings::set_vt_inv_name(person.name);
            VT_Settings::set_vt_inv_level(person.level);
        }
    // The signal is emitted after the settings are written and before the dialog closes.
    if (with_signal_)
        emit investigator_accepted(id);
    QDialog::accept();
}
