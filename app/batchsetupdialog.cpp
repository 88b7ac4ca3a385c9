/*
 * Runs a batch of reader setups from a non-modal dialog. The form picks the fields to send (the
 * panel's current values or a profile file, always without the ID), a first ID, a count and a
 * record file, and Start turns them into a BatchSetup::Plan. BatchSetup runs the loop and reports
 * through stateChanged, readerFinished and ended; OnState, OnReader and OnEnded turn these into
 * button states, table rows and a status line. Status text is kept as a function in status_, and
 * result cells keep their verdict as data, so a language change can word both again. portNeeded
 * follows a successful start and portReleased follows every end.
 */
#include "batchsetupdialog.h"

#include "profilefile.h"

#include "panel/commandrules.h"
#include "protocol/batchrecord.h"
#include "panel/parampanel.h"
#include "ui/messages.h"
#include "ui/qtext.h"
#include "ui/retranslate.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace rovi {

namespace {

// Table columns in order; kColumns is their count and sizes both the table and each row's cell
// array.
enum Column { kNumber, kTime, kId, kResult, kReport, kColumns };

// NoReply and HungUp share one text; a value no case matches gives an empty string.
QString ResultWords(BatchSetup::Verdict verdict)
{
    switch (verdict) {
    case BatchSetup::Verdict::Done: return BatchSetupDialog::tr("成功");
    case BatchSetup::Verdict::Refused: return BatchSetupDialog::tr("拒绝");
    case BatchSetup::Verdict::NoReply:
    case BatchSetup::Verdict::HungUp: return BatchSetupDialog::tr("无应答");
    case BatchSetup::Verdict::Garbled: return BatchSetupDialog::tr("无应答，波特率可能不同");
    case BatchSetup::Verdict::NotVerified: return BatchSetupDialog::tr("校验不符");
    case BatchSetup::Verdict::OpenFailed: return BatchSetupDialog::tr("无法打开");
    case BatchSetup::Verdict::StoppedUnanswered: return BatchSetupDialog::tr("已停止，未应答");
    case BatchSetup::Verdict::StoppedUnverified: return BatchSetupDialog::tr("已停止，未校验");
    }
    return {};
}

// Today's ISO date is in the name, so runs on the same day share one record file in the current
// directory.
QString DefaultRecord()
{
    return QDir::current().filePath(QStringLiteral("rovi-batch-%1.csv").arg(QDate::currentDate().toString(Qt::ISODate)));
}

} // namespace

BatchSetupDialog::BatchSetupDialog(const panel::ParamPanel &panel, QWidget *parent)
    : QDialog(parent), panel_(panel)
{
    setObjectName(QStringLiteral("batchSetupDialog"));
    setModal(false);
    connect(&batch_, &BatchSetup::stateChanged, this, &BatchSetupDialog::OnState);
    connect(&batch_, &BatchSetup::readerFinished, this, &BatchSetupDialog::OnReader);
    connect(&batch_, &BatchSetup::ended, this, &BatchSetupDialog::OnEnded);
    connect(&batch_, &BatchSetup::openFailing, this, [this](int tries, const QString &words) {
        // There, but not yet to be opened (its permissions being set): the
        // loop looks again. Still failing a few seconds on, it is said.
        if (tries == kOpenFailuresSaid)
            ShowStatus([port = ToQ(batch_.CurrentPlan().port), words] {
                // The port name is captured now, so a status remade in another language still
                // names the port that failed.
                return tr("无法打开 %1：%2（仍在重试）").arg(port, words);
            });
    });

    profileSource_ = new QComboBox(this);
    profileSource_->setObjectName(QStringLiteral("profileSource"));
    // Two empty items: index 0 is the panel and index 1 a profile file. The retranslation callback
    // words them, and FieldsToSend and the browse handler depend on these indices.
    profileSource_->addItems({QString(), QString()});
    profileSource_->setSizeAdjustPolicy(QComboBox::AdjustToContents); // its items change with the language
    profilePath_ = new QLineEdit(this);
    profilePath_->setObjectName(QStringLiteral("profilePath"));
    browse_ = new QPushButton(this);
    connect(browse_, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getOpenFileName(this, tr("参数文件"), QString(), ProfileFilter());
        if (!path.isEmpty()) {
            profilePath_->setText(path);
            // Picking a file also switches the source to it, and currentIndexChanged then redraws
            // the fields line.
            profileSource_->setCurrentIndex(1);
        }
    });
    firstId_ = new QSpinBox(this);
    firstId_->setObjectName(QStringLiteral("firstId"));
    firstId_->setRange(kIdMin, kIdMax);
    readerCount_ = new QSpinBox(this);
    readerCount_->setObjectName(QStringLiteral("readerCount"));
    // 0 is shown as the special value text and means no count; Start then treats every ID up to
    // kIdMax as reachable.
    readerCount_->setRange(0, 9999);
    verifyAfterSet_ = new QCheckBox(this);
    verifyAfterSet_->setObjectName(QStringLiteral("verifyAfterSet"));
    verifyAfterSet_->setChecked(true);
    recordPath_ = new QLineEdit(DefaultRecord(), this);
    recordPath_->setObjectName(QStringLiteral("recordPath"));

    startButton_ = new QPushButton(this);
    startButton_->setObjectName(QStringLiteral("startButton"));
    stopButton_ = new QPushButton(this);
    stopButton_->setObjectName(QStringLiteral("stopButton"));
    nextButton_ = new QPushButton(this);
    nextButton_->setObjectName(QStringLiteral("nextButton"));
    connect(startButton_, &QPushButton::clicked, this, Guarded(this, [this] { Start(); }));
    connect(stopButton_, &QPushButton::clicked, this, Guarded(this, [this] { Stop(); }));
    connect(nextButton_, &QPushButton::clicked, this, Guarded(this, [this] { Next(); }));

    batchStatus_ = new QLabel(this);
    batchStatus_->setObjectName(QStringLiteral("batchStatus"));
    batchStatus_->setWordWrap(true); // long words wrap instead of widening the dialog
    fieldsToSend_ = new QLabel(this);
    fieldsToSend_->setObjectName(QStringLiteral("fieldsToSend"));
    fieldsToSend_->setWordWrap(true);
    fieldsToSend_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Either source control changing words the fields line again, so it follows the form as it is
    // edited.
    connect(profileSource_, &QComboBox::currentIndexChanged, this, [this] { ShowFieldsToSend(); });
    connect(profilePath_, &QLineEdit::textChanged, this, [this] { ShowFieldsToSend(); });
    batchTable_ = new QTableWidget(0, kColumns, this);
    batchTable_->setObjectName(QStringLiteral("batchTable"));
    batchTable_->verticalHeader()->hide();
    batchTable_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    batchTable_->setWordWrap(false);
    batchTable_->horizontalHeader()->setStretchLastSection(true);
    // Every column but the report sizes to its contents; the report, last, stretches over the
    // rest.
    for (int c = kNumber; c < kReport; ++c)
        batchTable_->horizontalHeader()->setSectionResizeMode(c, QHeaderView::ResizeToContents);

    auto *source = new QHBoxLayout;
    source->addWidget(profileSource_);
    source->addWidget(profilePath_, 1);
    source->addWidget(browse_);
    auto *form = new QFormLayout;
    // The four row labels start empty and are worded in the callback below, which copies this
    // array of pointers, so it stays usable after the constructor returns.
    QLabel *labels[4];
    for (QLabel *&label : labels)
        label = new QLabel;
    form->addRow(labels[0], source);
    form->addRow(QString(), fieldsToSend_);
    form->addRow(labels[1], firstId_);
    form->addRow(labels[2], readerCount_);
    form->addRow(QString(), verifyAfterSet_);
    form->addRow(labels[3], recordPath_);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(startButton_);
    buttons->addWidget(stopButton_);
    buttons->addWidget(nextButton_);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->addWidget(batchStatus_);
    layout->addWidget(batchTable_, 1);
    resize(620, 460);
    // Every text in the dialog is set here and nowhere else, including the result cells already in
    // the table and the current status.
    Retranslated(this, [=, this] {
        setWindowTitle(tr("批量设置"));
        profileSource_->setItemText(0, tr("面板当前参数"));
        profileSource_->setItemText(1, tr("参数文件"));
        browse_->setText(tr("浏览…"));
        readerCount_->setSpecialValueText(tr("直到停止"));
        verifyAfterSet_->setText(tr("设置后查询校验"));
        startButton_->setText(tr("开始"));
        stopButton_->setText(tr("停止"));
        nextButton_->setText(tr("下一台"));
        nextButton_->setToolTip(tr("端口一直都在时：下一台读卡器已接好"));
        batchTable_->setHorizontalHeaderLabels({QStringLiteral("#"), tr("时间"), QStringLiteral("ID"), tr("结果"), tr("报告")});
        for (int row = 0; row < batchTable_->rowCount(); ++row) // the results in the new language
            if (QTableWidgetItem *result = batchTable_->item(row, kResult))
                result->setText(ResultWords(static_cast<BatchSetup::Verdict>(result->data(Qt::UserRole).toInt())));
        labels[0]->setText(tr("参数"));
        labels[1]->setText(tr("起始 ID"));
        labels[2]->setText(tr("数量"));
        labels[3]->setText(tr("记录文件"));
        // status_ is empty until the first ShowStatus at the end of the constructor, so this
        // guards a call made before then.
        if (status_)
            batchStatus_->setText(status_());
        ShowFieldsToSend();
    });
    // Puts the buttons and the form in their idle state. The Idle case sets no status, so an empty
    // status line is set next.
    OnState(BatchSetup::State::Idle);
    ShowStatus([] { return QString(); });
}

BatchSetupDialog::~BatchSetupDialog()
{
    // The window is going too: every finished row is in the record already,
    // and a reader being set gets its row there; the window's port stays shut.
    disconnect(&batch_, nullptr, this, nullptr);
    // The disconnect comes first, so whatever the batch signals while stopping no longer reaches
    // this dialog as it is destroyed.
    batch_.Stop();
}

void BatchSetupDialog::done(int result)
{
    // Stop runs before the base class closes the dialog, so a record write failure is still warned
    // with this window as parent.
    Stop();
    QDialog::done(result);
}

// Index 0 turns the panel's snapshot into values through SetAllFields and FieldsSetBy; any other
// index reads the profile file and prefixes its error to why. The ID is then dropped from either,
// so an empty vector means only the ID would be sent.
std::optional<std::vector<FieldValue>> BatchSetupDialog::FieldsToSend(QString *why) const
{
    std::optional<std::vector<FieldValue>> values;
    if (profileSource_->currentIndex() == 0)
        values = FieldsSetBy(panel::SetAllFields(panel_.Snapshot()));
    else if (!(values = ReadProfileFile(profilePath_->text(), why))) {
        *why = tr("参数文件有误：") + *why;
        return std::nullopt;
    }
    std::vector<FieldValue> fields;
    for (const FieldValue &v : *values)
        if (v.field != Field::id_addr) // each reader's own ID takes its place
            fields.push_back(v);
    return fields;
}

// fields_ is only replaced on success; a failure leaves the previous fields and fills why.
bool BatchSetupDialog::LoadFields(QString *why)
{
    auto fields = FieldsToSend(why);
    if (!fields)
        return false;
    fields_ = std::move(*fields);
    return true;
}

// Shows one of three things: the error, a note that only the ID goes out, or the fields worded by
// Words.
void BatchSetupDialog::ShowFieldsToSend()
{
    QString why;
    const auto fields = FieldsToSend(&why);
    if (!fields)
        fieldsToSend_->setText(why);
    else if (fields->empty())
        fieldsToSend_->setText(tr("发送：只有 ID"));
    else
        fieldsToSend_->setText(tr("发送：%1（和 ID）").arg(ToQ(Words(*fields))));
}

void BatchSetupDialog::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // Only while idle: during a run the fields sent are those Start loaded, and the line is left
    // as it was.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !Running())
        ShowFieldsToSend();
}

void BatchSetupDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    ShowFieldsToSend();
    // Shown again, it fits the screen it is on: never wider or taller, never off its edge.
    if (const QScreen *on = screen()) {
        const QRect room = on->availableGeometry();
        // frame is the decoration's extra size. A 620x460 client in a 636x499 frame gives 16x39,
        // so the client is capped at the available room minus that.
        const QSize frame = frameGeometry().size() - size();
        resize(size().boundedTo(room.size() - frame));
        QRect placed = frameGeometry();
        // Right and bottom are pulled in first, left and top last, so a frame larger than the room
        // lines up with its top-left corner.
        placed.moveRight(std::min(placed.right(), room.right()));
        placed.moveBottom(std::min(placed.bottom(), room.bottom()));
        placed.moveLeft(std::max(placed.left(), room.left()));
        placed.moveTop(std::max(placed.top(), room.top()));
        move(placed.topLeft());
    }
}

// Returns true at once when a batch already runs. Otherwise each check can stop it before anything
// is sent: the port-busy text, the fields, IDs already in the record, and the record file itself
// inside BatchSetup::Start.
bool BatchSetupDialog::Start()
{
    if (Running())
        return true;
    if (const QString busy = port_busy_ ? port_busy_() : QString(); !busy.isEmpty()) {
        Warn(this, busy);
        return false;
    }
    QString why;
    if (!LoadFields(&why)) {
        Warn(this, why);
        return false;
    }
    // IDs this run would give that today's record has readers set to already.
    const int first = firstId_->value();
    // The last ID this run could reach. With first 5 and count 3 it is 7, capped at kIdMax; with
    // count 0 it is kIdMax.
    const int last = readerCount_->value() > 0 ? std::min(kIdMax, first + readerCount_->value() - 1) : kIdMax;
    QStringList taken;
    // Record IDs inside that range are listed for the question; answering Yes still starts at the
    // chosen first ID.
    for (const int id : IdsSetInFile(ToStd(recordPath_->text())))
        if (id >= first && id <= last)
            taken << QString::number(id);
    if (!taken.isEmpty() &&
        !AskYesNo(this, tr("记录中已有读卡器设置为 ID %1。仍然从 ID %2 开始吗？").arg(taken.join(tr("、")), QString::number(first))))
        return false;
    BatchSetup::Plan plan;
    plan.port = port_settings_.port;
    plan.line = settings::LineOf(port_settings_, ReaderLine(kFactoryBaudRate));
    plan.fields = fields_;
    plan.firstId = firstId_->value();
    plan.count = readerCount_->value();
    plan.verify = verifyAfterSet_->isChecked();
    plan.record = ToStd(recordPath_->text());
    std::string cannot;
    if (!batch_.Start(std::move(plan), &cannot)) { // before any reader is changed
        Warn(this, tr("无法写入记录文件 %1").arg(recordPath_->text()) + QLatin1Char('\n') + ToQ(cannot));
        return false;
    }
    emit portNeeded(); // before the loop's first look
    return true;
}

void BatchSetupDialog::Stop()
{
    // The path is taken before Stop, so the warning names the file that the stopped run wrote to.
    const std::string record = batch_.CurrentPlan().record;
    if (!batch_.Stop())
        Warn(this, tr("无法写入记录文件 %1").arg(ToQ(record)));
}

void BatchSetupDialog::Next()
{
    batch_.Next();
}

// When a report came back, each field is read out of it by index, 0 to kFieldCount-1, and worded
// like the fields line. A failed reader's problem goes first, joined by a separator. The unplug
// text is only built here; OnState shows it when waiting for the next reader.
void BatchSetupDialog::OnReader(const BatchSetup::Reader &reader)
{
    QString report;
    if (reader.report) {
        std::vector<FieldValue> read_back;
        const FieldBytes bytes = FieldBytesOf(*reader.report);
        for (std::size_t i = 0; i < kFieldCount; ++i)
            read_back.push_back({static_cast<Field>(i), bytes[i]});
        report = ToQ(Words(read_back));
    }
    if (!reader.Ok())
        report = ToQ(reader.problem) + (report.isEmpty() ? QString() : tr("；") + report);
    AddRow(reader, report);
    const bool ok = reader.Ok();
    const bool garbled = reader.verdict == BatchSetup::Verdict::Garbled;
    // Only plain values are captured, so the text can be remade in another language. A reader
    // without an ID shows as 0.
    unplug_text_ = [ok, garbled, id = reader.id.value_or(0)] {
        QString said = ok ? tr("ID %1 已设置。").arg(id) : tr("失败，ID %1 留给下一台。").arg(id);
        if (garbled)
            said += tr("这台的波特率可能不同：停止后可用“通讯设置”→“搜索读卡器…”找到它。");
        return said + tr("请拔下这台，接上下一台（端口一直都在时按“下一台”）");
    };
}

void BatchSetupDialog::AddRow(const BatchSetup::Reader &reader, const QString &report)
{
    const int row = batchTable_->rowCount();
    batchTable_->insertRow(row);
    // Rows number from 1: the third row added shows 3.
    const QString cells[kColumns] = {QString::number(row + 1), reader.when.toString(QStringLiteral("HH:mm:ss")),
                                     QString::number(reader.id.value_or(0)), ResultWords(reader.verdict), report};
    for (int c = 0; c < kColumns; ++c) {
        auto *item = new QTableWidgetItem(cells[c]);
        // Every cell of a failed reader's row is tinted, and a beep follows below.
        if (!reader.Ok())
            item->setBackground(QColor(255, 210, 210));
        if (c == kResult) // said again when the language changes
            item->setData(Qt::UserRole, static_cast<int>(reader.verdict));
        batchTable_->setItem(row, c, item);
    }
    batchTable_->scrollToBottom();
    if (!reader.Ok())
        QApplication::beep();
}

void BatchSetupDialog::OnEnded(BatchSetup::End end)
{
    switch (end) {
    // The count is taken when the batch ends, so rewording later keeps that number.
    case BatchSetup::End::Done: ShowStatus([done = batch_.Finished()] { return tr("完成：%1 台").arg(done); }); break;
    case BatchSetup::End::IdsUsedUp: ShowStatus([] { return tr("ID 已用到 %1，已停止").arg(kIdMax); }); break;
    case BatchSetup::End::Stopped: ShowStatus([] { return tr("已停止"); }); break;
    case BatchSetup::End::RecordFailed: ShowStatus([] { return tr("记录文件无法写入，已停止"); }); break;
    }
    // Emitted for every kind of end, so the window can take its port back.
    emit portReleased();
    // The next run starts at the next ID no reader has taken.
    const BatchSetup::Plan &plan = batch_.CurrentPlan();
    // Only when the plan's first ID is non-zero and IDs were not used up. The box takes what
    // NextUnusedId returns for the batch's next ID and the record's IDs, and keeps its value when
    // that is empty.
    if (plan.firstId && end != BatchSetup::End::IdsUsedUp)
        if (const auto next = NextUnusedId(batch_.NextId(), IdsSetInFile(plan.record)))
            firstId_->setValue(*next);
    // A record failure gets a message box as well as the status line.
    if (end == BatchSetup::End::RecordFailed)
        Warn(this, tr("无法写入记录文件 %1").arg(ToQ(batch_.CurrentPlan().record)) + QLatin1Char('\n') +
                       tr("已停止；表中的结果都在。"));
}

BatchSetupDialog::StatusText BatchSetupDialog::WaitingText() const
{
    // The port is captured now, not looked up when the text is remade.
    return [port = ToQ(batch_.CurrentPlan().port)] { return tr("等待读卡器（%1）…").arg(port); };
}

void BatchSetupDialog::ShowStatus(StatusText status)
{
    // Stored so the retranslation callback can call it again; it is called once here.
    status_ = std::move(status);
    batchStatus_->setText(status_());
}

void BatchSetupDialog::OnState(BatchSetup::State state)
{
    switch (state) {
    case BatchSetup::State::Idle: break; // said by OnEnded
    case BatchSetup::State::WaitingForReader: ShowStatus(WaitingText()); break;
    case BatchSetup::State::Setting:
        ShowStatus([id = batch_.NextId()] { return tr("正在设置 ID %1…").arg(id); });
        break;
    // Uses the text OnReader built for the last reader.
    case BatchSetup::State::WaitingForUnplug: ShowStatus(unplug_text_); break;
    }
    // Start only while idle, Stop only while running, Next only while waiting for an unplug. The
    // form is locked during a run, so it matches the plan being carried out.
    const bool idle = state == BatchSetup::State::Idle;
    startButton_->setEnabled(idle);
    stopButton_->setEnabled(!idle);
    nextButton_->setEnabled(state == BatchSetup::State::WaitingForUnplug);
    for (QWidget *w : std::initializer_list<QWidget *>{profileSource_, profilePath_, browse_, firstId_, readerCount_,
                                                       verifyAfterSet_, recordPath_})
        w->setEnabled(idle);
}

} // namespace rovi
