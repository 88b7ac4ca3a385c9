/*
 * Moves the parameter panel's fields to and from profile files, and reports each failure as a
 * translated message through the why pointer. Saving snapshots the panel and renders it as profile
 * text before writing the whole file. Loading reads and parses the file, then hands the values to
 * the panel along with the file's name.
 */
#include "profilefile.h"

#include "panel/commandrules.h"
#include "panel/parampanel.h"
#include "protocol/profile.h"
#include "ui/qtext.h"
#include "ui/savefile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace rovi {

// why is written on every false return, so it must point at a string; a field that cannot be
// rendered fails before any file is touched.
bool SaveProfileTo(const panel::ParamPanel &panel, const QString &path, QString *why)
{
    const auto text = ProfileText(panel::SetAllFields(panel.Snapshot()));
    if (const auto *error = std::get_if<FieldError>(&text)) {
        *why = QCoreApplication::translate("ProfileFile", "参数无法写成参数文件：") + ToQ(error->message);
        return false;
    }
    QString reason;
    if (SaveWholeFile(path, std::get<std::string>(text), &reason))
        return true;
    *why = QCoreApplication::translate("ProfileFile", "无法写入 %1").arg(path) + QLatin1Char('\n') + reason;
    return false;
}

std::optional<std::vector<FieldValue>> ReadProfileFile(const QString &path, QString *why)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *why = QCoreApplication::translate("ProfileFile", "无法读取 %1").arg(path) + QLatin1Char('\n') + file.errorString();
        return std::nullopt;
    }
    // Reads at most one byte past kMaxProfileBytes, so an oversized file reaches the parser longer
    // than the limit instead of cut exactly to it.
    const QByteArray bytes = file.read(static_cast<qint64>(kMaxProfileBytes) + 1);
    auto parsed = ParseProfile(ViewOf(bytes));
    if (const auto *error = std::get_if<ProfileError>(&parsed)) {
        *why = path + QLatin1Char('\n') +
               (error->line > 0 ? QCoreApplication::translate("ProfileFile", "第 %1 行：").arg(error->line) : QString()) + ToQ(error->reason);
        return std::nullopt;
    }
    return std::move(std::get<std::vector<FieldValue>>(parsed));
}

QString ProfileFilter()
{
    return QCoreApplication::translate("ProfileFile", "参数文件 (*.rovi);;所有文件 (*)");
}

bool LoadProfileFrom(panel::ParamPanel &panel, const QString &path, QString *why)
{
    const auto values = ReadProfileFile(path, why);
    if (!values)
        return false;
    // Only the file name, without its directory, goes to the panel.
    panel.ApplyProfile(BytesOf(*values), ToStd(QFileInfo(path).fileName()));
    return true;
}

} // namespace rovi
