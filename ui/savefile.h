#pragma once

// A file the user saves (the logs, a profile, the card test): written whole
// under a temporary name and then put in place, so a failed save leaves
// the old file as it was. What stands under the chosen name must be a
// plain file or nothing: a device or a FIFO is never turned into a file,
// nor a link's target replaced.

#include <QString>

#include <functional>
#include <string_view>

class QWidget;

namespace rovi {

// False when the file could not be saved, with the reason in `why`.
bool SaveWholeFile(const QString &path, std::string_view bytes, QString *why);

// 导出… and its kind: a save dialog (its title, the name it offers, the
// file types), then `write` to the path chosen; a failure is said in a box
// over `owner`: "无法写入 PATH" and the reason. Nothing when it is cancelled.
void AskAndSave(QWidget *owner, const QString &title, const QString &offered, const QString &filter,
                const std::function<bool(const QString &path, QString *why)> &write);

} // namespace rovi
