#pragma once

// A power sweep over an open link: reads the reader's settings and keeps
// its power byte; then, for each level in turn, sets software power at that
// level (its own acknowledgement awaited: a failed or missing one ends the
// sweep), lets the reader settle, and counts its card reads for the dwell.
// At the end, on Stop or on a failure the original power byte is set back
// and read back (an acknowledgement alone may be a late one of a level's);
// `finished` says how the sweep ended and whether the byte went back. The
// arithmetic is SweepTable's and Recommend's (protocol/powersweep.h).
// Asynchronous on the link's thread, as ReaderSetup is.

#include "readersetup.h"

#include "link/partreader.h"
#include "protocol/powersweep.h"

#include <QElapsedTimer>
#include <QObject>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QTimer;

namespace rovi {

class PowerSweep : public QObject {
    Q_OBJECT

public:
    struct Plan {
        std::vector<int> levels; // SweepLevels
        int settle_ms = 500;     // after each set, before counting
        int dwell_ms = 5000;     // counting at each level
        int timeout_ms = 1000;   // each reply's
        // Called with the power byte read, before the first change leaves:
        // where the original is kept until it is back (a sweep cut short
        // owes it). An answer other than empty says why it could not be
        // kept, and the sweep ends there with nothing changed.
        std::function<std::string(std::uint8_t original)> keep_original;
    };
    enum class End {
        Finished, // every level counted
        Stopped,  // Stop()
        Failed,   // the query or a set failed (`failure` says how)
        HungUp,   // the port went away
        NotKept,  // the original could not be kept (`failure`'s problem says why); nothing changed
    };
    struct Outcome {
        End end = End::Finished;
        // End::Failed: the step that failed, as ReaderSetup says it.
        std::optional<ReaderSetup::Outcome> failure;
        std::optional<std::uint8_t> original; // the power byte read first
        std::optional<std::uint8_t> reader_id; // its ID byte, read with it
        std::optional<std::uint8_t> serial_format; // its serial format byte: how its cards' digits read
        bool restored = false;                // set back, acknowledged and read back
        std::optional<ReaderSetup::Outcome> restore_failure;
    };

    explicit PowerSweep(SerialLink &link, QObject *parent = nullptr);

    // Begins with the query; `plan.levels` must not be empty.
    void Start(const Plan &plan);
    // Ends the sweep: counting stops and the power byte goes back; the
    // outcome follows. With the query or a level's set out, its answer (or
    // its time-out) is waited for first, so no answer late within it is taken for the
    // restore's; with nothing changed yet, nothing is set back.
    void Stop();
    bool Running() const { return step_ != Step::Idle; }
    // What was counted so far (the level being counted last while counting).
    const SweepTable &Table() const { return table_; }

signals:
    // A level is being set; then, acknowledged and settled, it is counted.
    void levelSetting(int level);
    void levelCounting(int level);
    // A level counted to its end: its row in Table() is final.
    void levelDone(int level);
    // A frame the sweep hands the link (the query, each set), for a log.
    void frameSent(const QByteArray &frame);
    // The sweep's end; Running() is false by then.
    void finished(const rovi::PowerSweep::Outcome &outcome);

private:
    enum class Step { Idle, Query, Set, Settle, Count, Restore };
    void OnSetup(const ReaderSetup::Outcome &outcome);
    void SetLevel();
    void OnParts(std::span<const StreamPart> parts);
    void EndLevel();
    // Counting stops: the level's row has the time it was counted.
    void EndCounting();
    void Restore(End end);
    void Finish();

    SerialLink &link_;
    ReaderSetup setup_;
    QTimer *timer_;
    PartReader *parts_;
    Plan plan_;
    std::size_t next_ = 0; // index into plan_.levels of the level set or counted now
    Step step_ = Step::Idle;
    SweepTable table_;
    QElapsedTimer counted_;
    Outcome outcome_;
    bool stopping_ = false; // Stop came while a frame was out
};

} // namespace rovi
