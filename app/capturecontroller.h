#pragma once

// Captured sessions in the window. 记录会话… writes every chunk sent and
// received, with its time, to a capture file the user names (bounded; the
// dialog says by how much) until it is switched off, the bound is reached
// or the file cannot be written (both said in a box). 回放会话… plays a
// capture into the window as if a reader sent it: the port is closed, the
// received chunks reach the logs, the panel, the card test and the protocol
// view at their recorded times, the sent ones are logged as sent, and the
// status bar names the replay and how far it is. Opening the port ends it.

#include "link/capturereplay.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>

class QWidget;

namespace rovi {

class ReaderConsole;

class CaptureController : public QObject {
    Q_OBJECT
public:
    // What the window does for a replay: close its port (and stop watching
    // for it), and show a status line made anew when the language changes.
    struct Window {
        QWidget *widget;
        std::function<void()> close_port;
        std::function<void(std::function<QString()>)> show_status;
        // Says in the protocol view where a replay's rows begin.
        std::function<void(std::function<QString()>)> mark_replay;
        // The card test: how many cards it lists, and its fresh start at a
        // replay's (its clock is the site's from then on).
        std::function<std::size_t()> cards_listed;
        std::function<void()> clear_cards;
        // Why the port cannot be given up for a replay now ("" when it can).
        std::function<QString()> port_busy;
    };
    CaptureController(Window window, ReaderConsole &console);

    // 记录会话…: asks for a file and starts (on), or stops (off).
    void SwitchCapture(bool on);
    bool StartCapture(const QString &path, QString *why);
    void StopCapture();
    bool Capturing() const;
    // The bound every capture has.
    std::uint64_t Limit() const { return limit_; }
    void SetLimit(std::uint64_t bytes) { limit_ = bytes; }

    // 回放会话…: asks for a file and plays it.
    void AskAndReplay();
    // Plays a capture. The card test starts afresh on the site's clock; when
    // it lists cards the user is asked first (No: false, `why` empty).
    bool Replay(const QString &path, QString *why);
    void StopReplay();
    bool Replaying() const { return player_.Running(); }
    CaptureReplay &Player() { return player_; }
    // How fast replays play (CaptureReplay::SetSpeed).
    void SetSpeed(int speed);
    // The clock the card test and the protocol view go by: the site's,
    // from a replay's start until the port opens again (LiveAgain).
    std::chrono::system_clock::time_point WallNow() const;
    std::int64_t TraceNowMs() const;
    void LiveAgain();

signals:
    // The capture started or ended (the menu's check follows it).
    void capturingChanged(bool on);

private:
    void ShowProgress();
    void MarkReplayStart();

    Window window_;
    ReaderConsole &console_;
    CaptureReplay player_;
    QString replaying_; // the file being played
    bool site_clock_ = false;
    std::uint64_t limit_;
};

} // namespace rovi
