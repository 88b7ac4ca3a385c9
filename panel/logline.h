#pragma once

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <utility>

namespace rovi::panel {

// One line of a log: a short head in any characters (a note's words, a time
// stamp and its direction) followed by a body of Latin-1 characters, one
// byte each (a chunk's hex digits or its bytes as text). A fast line's
// chunk gives thousands of characters a line; kept as bytes they take half
// the memory of a QString and need no conversion until the few in view are
// painted or copied.
class LogLine {
public:
    LogLine() = default;
    explicit LogLine(QString head, QByteArray latin1_body = {})
        : head_(std::move(head)), body_(std::move(latin1_body))
    {
    }

    qsizetype size() const { return head_.size() + body_.size(); }
    QChar at(qsizetype i) const
    {
        return i < head_.size() ? head_[i] : QLatin1Char(body_[i - head_.size()]);
    }
    const QString &Head() const { return head_; }
    const QByteArray &Body() const { return body_; }

    // The characters of [begin, begin + length) that the line has.
    QString Mid(qsizetype begin, qsizetype length) const
    {
        const qsizetype end = std::clamp<qsizetype>(begin + std::max<qsizetype>(length, 0), 0, size());
        begin = std::clamp<qsizetype>(begin, 0, end);
        QString text;
        if (begin < head_.size())
            text = head_.mid(begin, std::min(end, head_.size()) - begin);
        const qsizetype from = std::max(begin, head_.size()) - head_.size();
        const qsizetype to = end - head_.size();
        if (to > from)
            text += QLatin1String(body_.constData() + from, to - from);
        return text;
    }
    QString ToString() const { return Mid(0, size()); }

private:
    QString head_;
    QByteArray body_;
};

} // namespace rovi::panel
