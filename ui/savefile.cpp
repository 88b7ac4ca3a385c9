/*
 * Saving as the user asks: AskAndSave gets a path from a dialog and passes it to a writer, which
 * can call SaveWholeFile, and any failure comes back as text for a warning box.
 */
#include "savefile.h"

#include "base/appendfile.h"
#include "qtext.h"

#include "messages.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QSaveFile>

namespace rovi {

bool SaveWholeFile(const QString &path, std::string_view bytes, QString *why)
{
    // When the check gives a reason, that reason becomes the failure and nothing is opened at the
    // path.
    if (const auto refusal = WhyNotAPlainFileTarget(path.toStdString())) {
        *why = ToQ(*refusal);
        return false;
    }
    QSaveFile file(path);
    // The chain stops at the first step that fails, and a short write counts as a failure; an
    // uncommitted QSaveFile discards its temporary file.
    if (file.open(QIODevice::WriteOnly) &&
        file.write(bytes.data(), static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size()) &&
        file.commit())
        return true;
    *why = file.errorString();
    return false;
}

void AskAndSave(QWidget *owner, const QString &title, const QString &offered, const QString &filter,
                const std::function<bool(const QString &path, QString *why)> &write)
{
    const QString path = QFileDialog::getSaveFileName(owner, title, offered, filter);
    QString why;
    // An empty path means the dialog was cancelled, so nothing is reported.
    if (path.isEmpty() || write(path, &why))
        return;
    // The reason goes on its own line only when the writer gave one.
    Warn(owner, QCoreApplication::translate("SaveFile", "无法写入 %1").arg(path) +
                    (why.isEmpty() ? QString() : QLatin1Char('\n') + why));
}

} // namespace rovi
