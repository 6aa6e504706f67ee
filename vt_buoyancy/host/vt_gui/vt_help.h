// Help viewer: shows a page of the program's HTML manual in a browser window.
// Pages are named relative to the folder that holds the manual folder, for
// example "manual/vt_buoyancy.html"; that folder is looked for beside the
// executable, one level above it, in the installed data folder and in the
// source tree.
#ifndef VT_HELP_H
#define VT_HELP_H

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QTextBrowser;

class VT_Help : public QObject
{
    Q_OBJECT

public:
    explicit VT_Help(QObject* parent = nullptr);
    ~VT_Help() override;

    // Shows the page (an anchor after '#' is honoured); false, after a warning
    // box, when the page cannot be found.
    bool show_help(const QString& page);

    static QStringList search_folders();                // in search order
    static QString find_page(const QString& page);      // full path, or empty

    QTextBrowser* browser() const;  // the window, once shown

private:
    QPointer<QTextBrowser> browser_;
};

#endif
