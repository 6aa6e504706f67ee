// Help viewer: finds the manual folder and shows a page in a browser window.
#include "vt_help.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QTextBrowser>
#include <QUrl>

#include "vt_gui_settings.h"

VT_Help::VT_Help(QObject* parent) : QObject(parent) {}

VT_Help::~VT_Help()
{
    // browser_ is a QPointer, so if the window was already destroyed elsewhere it reads as null
    // and this delete does nothing.
    delete browser_;  // the window has no parent: it lives as long as this viewer
}

QTextBrowser* VT_Help::browser() const { return browser_; }

QStringList VT_Help::search_folders()
{
    QStringList folders;
    // applicationDirPath needs an application object; without one only the current folder and the
    // source tree are searched.
    if (QCoreApplication::instance() != nullptr) {
        const QString app = QCoreApplication::applicationDirPath();
        folders << app << QDir(app).filePath("..") << QDir(app).filePath("../share/vt_buoyancy");
    }
    folders << QDir::currentPath();
#ifdef VT_SOURCE_DIR
    folders << QStringLiteral(VT_SOURCE_DIR);
#endif
    for (QString& folder : folders)
        folder = QDir::cleanPath(folder);
    // Paths are cleaned first so that, for example, a current folder equal to the executable's
    // folder is searched once.
    folders.removeDuplicates();
    return folders;
}

QString VT_Help::find_page(const QString& page)
{
    // "manual/x.html#units" is looked up as "manual/x.html"; a page that is empty or starts with
    // '#' finds nothing.
    const QString file = page.section(QLatin1Char('#'), 0, 0);
    if (file.isEmpty())
        return QString();
    for (const QString& folder : search_folders()) {
        const QFileInfo candidate(QDir(folder).filePath(file));
        if (candidate.isFile() && candidate.isReadable())
            return candidate.absoluteFilePath();
    }
    return QString();
}

bool VT_Help::show_help(const QString& page)
{
    const QString path = find_page(page);
    if (path.isEmpty()) {
        QMessageBox::warning(nullptr, tr("Help Not Found"),
                             tr("The help page \"%1\" was not found. Looked in:\n%2")
                                 .arg(page, search_folders().join('\n')));
        return false;
    }

    // The window is made once and reused, so later calls replace the page in the same window.
    if (browser_ == nullptr) {
        browser_ = new QTextBrowser;
        browser_->setWindowTitle(tr("Help"));
        browser_->setOpenExternalLinks(true);
        browser_->setPalette(VT_GuiSettings::frameColor());
        browser_->resize(760, 640);
    }
    QUrl url = QUrl::fromLocalFile(path);
    const QString anchor = page.section(QLatin1Char('#'), 1);
    if (!anchor.isEmpty())
        url.setFragment(anchor);
    // Relative links and images of the page are resolved from the page's own folder.
    browser_->setSearchPaths({QFileInfo(path).absolutePath()});
    browser_->setSource(url);
    browser_->show();
    // raise and activateWindow bring an already open window back to the front.
    browser_->raise();
    browser_->activateWindow();
    return true;
}
