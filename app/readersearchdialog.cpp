/*
 * Lets the user pick serial ports and baud rates, runs a ReaderSearch over every ticked, enabled
 * port at each ticked rate, and lists each reader that answers with its port, rate, ID and decoded
 * parameters. The window's own port is searched only when ticked; it is then lent, with portNeeded
 * before the search and portReleased once the search ends, is stopped, or the dialog closes.
 * Choosing an answer stops the search, gives the port back, emits useReader and accepts the
 * dialog, in that order.
 */
#include "readersearchdialog.h"

#include "openadvice.h"

#include "platform/portinfo.h"
#include "reader/readersearch.h"
#include "ui/dialogframe.h"
#include "ui/qtext.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>

#include <algorithm>
#include <utility>

namespace rovi {

namespace {

// Each port row keeps its name here, apart from its text, which gains notes (in use, holder, open
// failure); searches and look-ups match on this name.
constexpr int kPortRole = Qt::UserRole;

QString ReportInWords(const Frame &report)
{
    // Only the fields the report decodes add words, so a report with none gives an empty string.
    const ParameterSet p = DecodeReport(report);
    QStringList words;
    if (p.wiegand) {
        const auto *out = std::get_if<WiegandOutput>(&*p.wiegand);
        // Indexed by the decoded Wiegand format; a power value that is not a WiegandOutput reads
        // as 拨码控制 instead.
        static const char *const kWiegand[] = {QT_TRANSLATE_NOOP("rovi::ReaderSearchDialog", "韦根26"), QT_TRANSLATE_NOOP("rovi::ReaderSearchDialog", "韦根34"),
                                               QT_TRANSLATE_NOOP("rovi::ReaderSearchDialog", "韦根36"), QT_TRANSLATE_NOOP("rovi::ReaderSearchDialog", "韦根44")};
        words << (out ? ReaderSearchDialog::tr(kWiegand[out->format]) : ReaderSearchDialog::tr("拨码控制"));
    }
    if (p.serial_fmt) {
        static const char *const kFormats[] = {QT_TRANSLATE_NOOP("rovi::ReaderSearchDialog", "标准格式"), QT_TRANSLATE_NOOP("rovi::ReaderSearchDialog", "16进制卡号"),
                                               QT_TRANSLATE_NOOP("rovi::ReaderSearchDialog", "10进制卡号")};
        words << ReaderSearchDialog::tr(kFormats[*p.serial_fmt]);
    }
    if (p.power) {
        const auto *sw = std::get_if<SoftwareControl>(&*p.power);
        // The level is shown counting from one: a decoded level 0 reads as 软件控制 1 级.
        words << (sw ? ReaderSearchDialog::tr("软件控制 %1 级").arg(sw->level + 1) : ReaderSearchDialog::tr("外部控制"));
    }
    return words.join(ReaderSearchDialog::tr("，"));
}

// A port's row: searched (ticked) when `ticked`, unless `skipped` says why
// it is not (then it is greyed and cannot be ticked).
void AddPortRow(QListWidget *list, const QString &port, const QString &text, const QString &skipped, bool ticked)
{
    auto *item = new QListWidgetItem(list);
    item->setData(kPortRole, port);
    // A skipped row lacks ItemIsEnabled, so it is greyed and cannot be ticked; StartSearch also
    // checks the flag, so such a row is never searched.
    item->setFlags(skipped.isEmpty() ? Qt::ItemIsUserCheckable | Qt::ItemIsEnabled : Qt::ItemIsUserCheckable);
    item->setText(text + skipped);
    item->setCheckState(skipped.isEmpty() && ticked ? Qt::Checked : Qt::Unchecked);
}

// The window's own port: not searched unless ticked, and then lent.
QString InUseWords()
{
    return ReaderSearchDialog::tr("  （本程序正在使用：勾选后搜索时借用）");
}

ReaderSearchDialog::PortLister &Lister()
{
    // Built on first use; while empty, FillPorts falls back to ListPorts.
    static ReaderSearchDialog::PortLister lister;
    return lister;
}

} // namespace

void ReaderSearchDialog::SetPortLister(PortLister lister)
{
    // Affects only the dialogs whose ports are filled after this call.
    Lister() = std::move(lister);
}

ReaderSearchDialog::ReaderSearchDialog(QWidget *owner, const QString &in_use, std::optional<int> last_rate,
                                       const QString &server)
    : QDialog(owner), search_(new ReaderSearch(this)), last_rate_(last_rate)
{
    setObjectName(QStringLiteral("readerSearchDialog"));
    SetUpFixedDialog(*this, tr("搜索读卡器"), QSize(560, 420));

    auto *ports_label = new QLabel(tr("串口"), this);
    ports_label->setGeometry(16, 10, 200, 18);
    ports_ = new QListWidget(this);
    ports_->setObjectName(QStringLiteral("searchPorts"));
    ports_->setGeometry(16, 30, 330, 92);
    ports_->setAccessibleName(tr("串口"));
    ports_label->setBuddy(ports_);
    in_use_ = in_use;
    // in_use_ is set first because AddPort, reached later by typed names, compares against it.
    FillPorts(in_use, server);
    // Any port by name, as 打开串口 takes it: a path, COMn, a device server.
    auto *typed = new QLineEdit(this);
    typed->setObjectName(QStringLiteral("searchPortInput"));
    typed->setGeometry(16, 128, 250, 24);
    typed->setPlaceholderText(QStringLiteral("tcp://HOST:PORT"));
    typed->setAccessibleName(tr("添加串口"));
    auto *add = new QPushButton(tr("添加"), this);
    add->setObjectName(QStringLiteral("addPortButton"));
    add->setGeometry(272, 127, 74, 26);
    // AddPort ignores an empty name, so pressing Enter on a blank field only clears it.
    const auto add_typed = [this, typed] {
        AddPort(typed->text().trimmed());
        typed->clear();
    };
    connect(add, &QPushButton::clicked, this, add_typed);
    connect(typed, &QLineEdit::returnPressed, this, add_typed);

    auto *rates_label = new QLabel(tr("波特率"), this);
    rates_label->setGeometry(362, 10, 180, 18);
    for (int i = 0; i < kBaudRates; ++i) {
        auto *rate = new QCheckBox(QString::number(kBaudRateValues[i]), this);
        rate->setObjectName(QStringLiteral("rate%1").arg(kBaudRateValues[i]));
        // Two columns of rate boxes: the fourth rate (i = 3) sits at x 452, y 58.
        rate->setGeometry(362 + (i % 2) * 90, 30 + (i / 2) * 28, 86, 22);
        rate->setChecked(true);
        rate->setAccessibleName(tr("波特率 %1").arg(kBaudRateValues[i]));
        rates_.push_back(rate);
    }

    start_ = new QPushButton(tr("开始搜索"), this);
    start_->setObjectName(QStringLiteral("startSearchButton"));
    start_->setGeometry(16, 160, 100, 28);
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("searchProgress"));
    progress_->setGeometry(126, 164, 220, 20);
    progress_->setValue(0);
    trying_ = new QLabel(this);
    trying_->setObjectName(QStringLiteral("searchTrying"));
    trying_->setGeometry(356, 164, 190, 20);

    answers_ = new QTableWidget(0, 4, this);
    answers_->setObjectName(QStringLiteral("searchAnswers"));
    answers_->setGeometry(16, 196, 528, 160);
    answers_->setHorizontalHeaderLabels(
        {tr("串口", "column"), tr("波特率", "column"), QStringLiteral("ID"), tr("参数")});
    answers_->horizontalHeader()->setStretchLastSection(true);
    answers_->setColumnWidth(0, 220);
    answers_->setColumnWidth(1, 64);
    answers_->setColumnWidth(2, 40);
    answers_->setSelectionBehavior(QAbstractItemView::SelectRows);
    answers_->setSelectionMode(QAbstractItemView::SingleSelection);
    answers_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    answers_->setAccessibleName(tr("搜索结果"));

    use_ = new QPushButton(tr("使用此读卡器"), this);
    use_->setObjectName(QStringLiteral("useReaderButton"));
    use_->setGeometry(424, 364, 120, 28);
    use_->setEnabled(false);

    // One button both starts and stops, by whether the search is running.
    connect(start_, &QPushButton::clicked, this, [this] { Searching() ? StopSearch() : StartSearch(); });
    connect(use_, &QPushButton::clicked, this, [this] { UseChosen(); });
    connect(answers_, &QTableWidget::itemSelectionChanged, this,
            [this] { use_->setEnabled(!answers_->selectedItems().isEmpty()); });
    connect(search_, &ReaderSearch::trying, this, [this](const QString &port, int rate) {
        // Each step advances by one; StartSearch sets the range to ports times rates, so the bar
        // fills as the last pair is tried.
        progress_->setValue(progress_->value() + 1);
        trying_->setText(QStringLiteral("%1  %2").arg(port).arg(rate));
    });
    connect(search_, &ReaderSearch::found, this, [this](const QString &port, int rate, const Frame &report) {
        // found_ grows in step with the table's rows, so a selected row indexes its answer in
        // UseChosen.
        found_.push_back({port, rate, report});
        const int row = answers_->rowCount();
        answers_->insertRow(row);
        // An ID byte that does not decode is shown as "?".
        const auto id = DecodeIdAddr(report[FramePos(Field::id_addr)]);
        const QString cells[] = {port, QString::number(rate), id ? QString::number(*id) : QStringLiteral("?"),
                                 ReportInWords(report)};
        for (int c = 0; c < 4; ++c)
            answers_->setItem(row, c, new QTableWidgetItem(cells[c]));
        // Selecting the first answer sets off itemSelectionChanged, which enables the use button.
        if (row == 0)
            answers_->selectRow(0);
    });
    connect(search_, &ReaderSearch::portFailed, this, [this](const QString &port, int error) {
        for (int i = 0; i < ports_->count(); ++i)
            if (ports_->item(i)->data(kPortRole).toString() == port)
                ports_->item(i)->setText(
                    tr("%1  （%2）").arg(port, ToQ(OpenFailureAdvice(DiagnoseOpenFailure(port.toStdString(), error)))));
    });
    connect(search_, &ReaderSearch::finished, this, [this] {
        // The lent port goes back before the status text is updated.
        GiveBackPort();
        start_->setText(tr("开始搜索"));
        progress_->setValue(progress_->maximum());
        trying_->setText(found_.empty() ? tr("没有找到读卡器") : tr("找到 %1 台读卡器").arg(found_.size()));
    });
}

ReaderSearchDialog::~ReaderSearchDialog()
{
    // Stopping here leaves no search running past the dialog.
    search_->Stop();
}

void ReaderSearchDialog::AddPort(const QString &name)
{
    if (name.isEmpty())
        return;
    // A name already listed is ticked again only if its row is enabled; a skipped row stays
    // unticked, and no duplicate row is added.
    for (int i = 0; i < ports_->count(); ++i)
        if (ports_->item(i)->data(kPortRole).toString() == name) {
            if (ports_->item(i)->flags() & Qt::ItemIsEnabled)
                ports_->item(i)->setCheckState(Qt::Checked);
            return;
        }
    AddPortRow(ports_, name, name == in_use_ ? name + InUseWords() : name, {}, true);
    ports_->scrollToBottom();
}

void ReaderSearchDialog::GiveBackPort()
{
    // The exchange emits portReleased only once per lend, however many of the finish, stop, use
    // and close paths run.
    if (std::exchange(lent_, false))
        emit portReleased();
}

void ReaderSearchDialog::FillPorts(const QString &in_use, const QString &server)
{
    const QString in_use_words = InUseWords();
    // One connection at a time: a server's second client would take the
    // line from the window (or be refused).
    if (!server.isEmpty()) {
        // The device server row is ticked unless it is the window's own port, which is never
        // ticked by default.
        AddPortRow(ports_, server, server + tr("  （串口服务器）") + (server == in_use ? in_use_words : QString()), {},
                   server != in_use);
    }
    for (const PortEntry &port : Lister() ? Lister()() : ListPorts()) {
        // The by-id name is preferred; the window's port is recognized by either that name or the
        // plain path.
        const QString name = QString::fromStdString(port.by_id.empty() ? port.path : port.by_id);
        QString text = name;
        const QString words = QString::fromStdString(PortWords(port));
        if (!words.isEmpty())
            text += QStringLiteral("  (") + words + QLatin1Char(')');
        const QString path = QString::fromStdString(port.path);
        QString skipped;
        const bool ours = name == in_use || path == in_use;
        if (ours)
            text += in_use_words;
        else if (!port.holders.empty())
            skipped = tr("  （被 %1 占用，跳过）").arg(QString::fromStdString(port.holders.front().command));
        // The window's row is keyed by in_use itself, so StartSearch can find it in the ticked
        // list; /dev/ttyS ports start unticked.
        AddPortRow(ports_, ours ? in_use : name, text, skipped, !ours && !path.startsWith(QStringLiteral("/dev/ttyS")));
    }
    // The window's port, whatever it is (a path the system does not list, a
    // device server not in the settings), is offered too.
    bool listed = in_use.isEmpty();
    for (int i = 0; i < ports_->count() && !listed; ++i)
        listed = ports_->item(i)->data(kPortRole).toString() == in_use;
    if (!listed)
        AddPortRow(ports_, in_use, in_use + in_use_words, {}, false);
}

void ReaderSearchDialog::StartSearch()
{
    std::vector<std::string> ports;
    for (int i = 0; i < ports_->count(); ++i)
        if (ports_->item(i)->checkState() == Qt::Checked && (ports_->item(i)->flags() & Qt::ItemIsEnabled))
            ports.push_back(ports_->item(i)->data(kPortRole).toString().toStdString());
    std::vector<int> rates;
    for (std::size_t i = 0; i < rates_.size(); ++i)
        if (rates_[i]->isChecked())
            rates.push_back(kBaudRateValues[i]);
    // The ticked rates are put in search order, with last_rate_ passed in as well.
    const std::vector<int> order = SearchRateOrder(rates, last_rate_);
    found_.clear();
    answers_->setRowCount(0);
    use_->setEnabled(false);
    // The range never has a zero maximum, which a QProgressBar shows as busy; two ports and three
    // rates give 0 to 6.
    progress_->setRange(0, std::max<int>(1, static_cast<int>(ports.size() * order.size())));
    progress_->setValue(0);
    // Nothing starts: the button keeps its start text and no port is lent.
    if (ports.empty() || order.empty()) {
        trying_->setText(tr("请选择串口和波特率"));
        return;
    }
    start_->setText(tr("停止"));
    // The window's own port, ticked: the window lets it go first.
    if (!in_use_.isEmpty() && std::find(ports.begin(), ports.end(), in_use_.toStdString()) != ports.end() && !lent_) {
        lent_ = true;
        emit portNeeded();
    }
    search_->Start(ports, order);
}

void ReaderSearchDialog::StopSearch()
{
    search_->Stop();
    GiveBackPort();
    start_->setText(tr("开始搜索"));
    trying_->setText(tr("已停止"));
}

bool ReaderSearchDialog::Searching() const
{
    return search_->Running();
}

int ReaderSearchDialog::Found() const
{
    return static_cast<int>(found_.size());
}

void ReaderSearchDialog::UseChosen()
{
    const int row = answers_->currentRow();
    // No current row, or one past the answers, does nothing.
    if (row < 0 || row >= static_cast<int>(found_.size()))
        return;
    // The answer is copied before the search stops and the dialog closes.
    const Answer chosen = found_[static_cast<std::size_t>(row)];
    // The search lets go of its ports first, so the chosen port is free when useReader is handled.
    search_->Stop(); // its ports are let go before the window opens the chosen one
    GiveBackPort();
    emit useReader(chosen.port, chosen.rate, chosen.report);
    accept();
}

void ReaderSearchDialog::done(int result)
{
    // Every close, whether accept, reject or the window's close box, passes here, so the search
    // stops and a lent port goes back before the dialog ends.
    search_->Stop();
    GiveBackPort();
    QDialog::done(result);
}

} // namespace rovi
