// 10,000 transactions of one book put into the transaction page: the model reset up
// to the first frame that shows the grouped list, then a scroll from the top to the
// end in a fixed number of frames. The reference, timed in the same run and in the
// same way, is a bare ListView over the same rows with a plain Text delegate.
// Run it with a display (xvfb-run); frames are not held to the screen's refresh.
#include "bench_common.h"

#include "controllers/transaction_controller.h"
#include "main/app_main.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSurfaceFormat>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

using bench::kTransactions;
constexpr int kRounds = 5;
constexpr int kScrollFrames = 300;

// The controller of the page, with its lists set directly instead of loaded.
class BenchController : public TransactionController
{
public:
    using TransactionListController::setLists;
};

QList<Transaction> bookTransactions()
{
    static const char *const names[] = {"مریم صدیقی", "Ali Ahmadi", "Karim", "فروشگاه نور", "Zahra"};
    static const char *const words[] = {"Flour", "Rent", "Sugar sack", "چای سبز", "Oil & ghee", "Transport"};
    QList<Transaction> out;
    out.reserve(kTransactions);
    const QDateTime newest(QDate(2025, 12, 30), QTime(21, 0));
    for (int i = 0; i < kTransactions; ++i) {
        Transaction t;
        t.id = kTransactions - i;
        t.contactId = 1 + i % 25;
        if (i % 3)
            t.transactionNo = kTransactions - i;
        t.type = i % 2 ? QStringLiteral("credit") : QStringLiteral("debit");
        t.amount = 50 + (i * 37) % 20000 + ((i % 4) ? 0.0 : 0.25);
        t.balanceAfter = (i * 53) % 90000 - 45000;
        // Newest first, about 30 a day; every seventh written as a stamp in UTC.
        const QDateTime when = newest.addSecs(-qint64(i) * 47 * 60);
        t.transactionDate = i % 7 ? when.toString(QStringLiteral("yyyy-MM-dd HH:mm"))
                                  : when.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.000000Z"));
        t.description = QString::fromUtf8(words[i % 6]) + u' ' + QString::number(i % 97);
        t.currency = QStringLiteral("AFN");
        t.contact = QString::fromUtf8(names[i % 5]) + u' ' + QString::number(i % 25);
        out.append(t);
    }
    return out;
}

// Waits for the window's next frame after asking for one.
bool nextFrame(QQuickWindow *window)
{
    QEventLoop loop;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, [&loop] { loop.exit(1); });
    QObject::connect(window, &QQuickWindow::frameSwapped, &loop, [&loop] { loop.exit(0); });
    guard.start(5000);
    window->update();
    return loop.exec() == 0;
}

// From the top to the end of the list in kScrollFrames frames; false when the end
// was not reached.
bool scrollToEnd(QQuickWindow *window, QQuickItem *view)
{
    QMetaObject::invokeMethod(view, "positionViewAtBeginning");
    nextFrame(window);
    for (int frame = 1; frame <= kScrollFrames + 200; ++frame) {
        if (view->property("atYEnd").toBool() && frame > kScrollFrames)
            return true;
        // The content height is an estimate that the view refines while it scrolls.
        const qreal span = view->property("contentHeight").toReal() - view->height();
        const qreal origin = view->property("originY").toReal();
        const qreal target = std::min(span, span * frame / kScrollFrames);
        view->setProperty("contentY", origin + target);
        if (!nextFrame(window))
            return false;
    }
    return view->property("atYEnd").toBool();
}

std::unique_ptr<QQuickWindow> makeWindow(QQmlEngine *engine, const QByteArray &qml)
{
    QQmlComponent c(engine);
    c.setData(qml, QUrl(QStringLiteral("qrc:/bench/Window.qml")));
    QObject *made = c.create();
    if (!made)
        std::fprintf(stderr, "%s\n", qPrintable(c.errorString()));
    return std::unique_ptr<QQuickWindow>(qobject_cast<QQuickWindow *>(made));
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    // One frame after another as fast as they render, on this thread: no wait for
    // the display's refresh (Mesa) nor for the platform's update timer.
    qputenv("QSG_RENDER_LOOP", "basic");
    qputenv("vblank_mode", "0");
    qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setSwapInterval(0);
    QSurfaceFormat::setDefaultFormat(format);
    QApplication app(argc, argv);
    app_main::setIdentity();

    QQmlApplicationEngine *engine = app_main::createEngine();
    const QList<Transaction> rows = bookTransactions();

    BenchController controller;
    std::unique_ptr<QQuickWindow> pageWindow = makeWindow(engine, R"(
import QtQuick
import Ravanik
Window {
    width: 410; height: 770; visible: true
    color: ThemeMode.theme.scaffold
    property alias page: page
    TransactionPage { id: page; anchors.fill: parent }
}
)");
    TransactionListModel bareModel;
    std::unique_ptr<QQuickWindow> bareWindow = makeWindow(engine, R"(
import QtQuick
Window {
    width: 410; height: 770; visible: true
    property alias list: list
    ListView {
        id: list
        anchors.fill: parent
        delegate: Text {
            required property string contact
            required property double amount
            required property string transaction_date
            width: ListView.view.width
            text: contact + "  " + amount + "  " + transaction_date
            font.family: "Vazirmatn"
        }
    }
}
)");
    if (!pageWindow || !bareWindow)
        return 1;
    QObject *page = pageWindow->property("page").value<QObject *>();
    page->setProperty("controller", QVariant::fromValue<QObject *>(&controller));
    auto *pageList = page->property("list").value<QQuickItem *>();
    auto *bareList = bareWindow->property("list").value<QQuickItem *>();
    bareList->setProperty("model", QVariant::fromValue<QObject *>(&bareModel));
    nextFrame(pageWindow.get());
    nextFrame(bareWindow.get());

    bench::Samples resetPage, resetBare, scrollPage, scrollBare;
    for (int round = 0; round < kRounds; ++round) {
        controller.setLists({});
        nextFrame(pageWindow.get());
        resetPage.time([&] {
            controller.setLists(rows);
            nextFrame(pageWindow.get());
        });
        if (pageList->property("count").toInt() != kTransactions) {
            std::fprintf(stderr, "the page lists %d rows\n", pageList->property("count").toInt());
            return 1;
        }
        bool ended = true;
        scrollPage.time([&] { ended = scrollToEnd(pageWindow.get(), pageList); });

        bareModel.clear();
        nextFrame(bareWindow.get());
        resetBare.time([&] {
            bareModel.setRecords(rows);
            nextFrame(bareWindow.get());
        });
        scrollBare.time([&] { ended = scrollToEnd(bareWindow.get(), bareList) && ended; });
        if (!ended) {
            std::fprintf(stderr, "a scroll did not reach the end\n");
            return 1;
        }
    }

    const double rp = resetPage.median(), rb = resetBare.median();
    const double sp = scrollPage.median(), sb = scrollBare.median();
    std::printf("%d transactions in %lld day groups, medians of %d rounds\n", kTransactions,
                qlonglong(page->property("days").value<QObject *>()->property("groupCount").toInt()),
                kRounds);
    std::printf("reset to the first frame: page %.1f ms, bare ListView %.1f ms\n", rp, rb);
    std::printf("scroll to the end in %d frames: page %.1f ms, bare ListView %.1f ms\n", kScrollFrames, sp, sb);
    std::printf("ratio %.2f page / bare ListView (reset and scroll; goal <= 2)\n", (rp + sp) / (rb + sb));
    std::printf("ratio %.2f reset: page / bare ListView\n", rp / rb);
    std::printf("ratio %.2f scroll: page / bare ListView\n", sp / sb);
    pageWindow.reset();
    bareWindow.reset();
    delete engine;
    return 0;
}
