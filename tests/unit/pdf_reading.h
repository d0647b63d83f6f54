#pragma once

// Reading exported PDFs as a reader sees them (poppler's tools), and stand-ins
// for the print dialog, the share dialog and the share service.
#include "core/navigator.h"
#include "core/share_choice.h"
#include "platform/printing.h"
#include "platform/share.h"

#include <QBuffer>
#include <QCoroSignal>
#include <QPageLayout>
#include <QPdfWriter>
#include <QPointer>
#include <QUrl>

#include <QCoroTask>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QtDebug>

inline QString run(const QString &program, const QStringList &args, QByteArray input = {})
{
    QProcess p;
    p.start(program, args);
    if (!input.isEmpty())
        p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        qWarning() << program << args << p.readAllStandardError();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Text as a reader searches it: presentation forms folded, direction marks gone.
inline QString readable(QString text)
{
    text = text.normalized(QString::NormalizationForm_KC);
    static const QRegularExpression marks(QStringLiteral("[\\x{200E}\\x{200F}\\x{202A}-\\x{202E}\\x{2066}-\\x{2069}]"));
    return text.remove(marks);
}

inline QString pdfText(const QString &path, int page = 0)
{
    QStringList args{QStringLiteral("-layout")};
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    return readable(run(QStringLiteral("pdftotext"), args << path << QStringLiteral("-")));
}

inline int pageCount(const QString &path)
{
    const QString info = run(QStringLiteral("pdfinfo"), {path});
    return QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info).captured(1).toInt();
}

// The columns of the first page's line that holds every anchor, as pdftotext lays
// them out from left to right.
inline QList<int> columnsOf(const QString &path, const QStringList &anchors)
{
    for (const QString &line : pdfText(path, 1).split(QLatin1Char('\n'))) {
        QList<int> at;
        for (const QString &a : anchors)
            at.append(line.indexOf(a));
        if (!at.contains(-1))
            return at;
    }
    return {};
}

// A page image for a person to look at, when screenshots are asked for.
inline void keepFirstPage(const QString &pdf, const QString &name)
{
    const QString dir = qEnvironmentVariable("RAVANIK_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"),
                                     QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                                     QStringLiteral("-singlefile"), pdf, QDir(dir).filePath(name)});
}

class FakePrinting : public Printing
{
public:
    PrintResult answer = PrintResult::Cancelled;
    bool hold = false;
    QStringList jobs;
    QByteArray printed;

    void release() { emit released(); }

    QCoro::Task<PrintResult> printDocument(PaintDocument paint, const QString &jobName) override
    {
        jobs.append(jobName);
        if (hold)
            co_await qCoro(this, &FakePrinting::released);
        if (answer == PrintResult::Printed) {
            // The printer is a PDF writer here: the same painting as on paper.
            QBuffer buffer(&printed);
            buffer.open(QIODevice::WriteOnly);
            QPdfWriter writer(&buffer);
            writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
            if (!paint(&writer))
                co_return PrintResult::Failed;
        }
        co_return answer;
    }

    Q_OBJECT
signals:
    void released();
};

class FakeShare : public Share
{
public:
    ShareResult::Status answer = ShareResult::Saved;
    QString answerPath;
    // Per call: the file's name, and "save", "copy" or "open".
    QStringList names;
    QStringList hows;
    QByteArray bytes;

    QCoro::Task<ShareResult> shareText(const QString &, const QString &) override { co_return ShareResult{}; }
    QCoro::Task<ShareResult> shareFile(const QByteArray &data, const QString &fileName, const QString &) override
    {
        co_return take(QStringLiteral("save"), data, fileName);
    }
    QCoro::Task<ShareResult> copyFile(const QByteArray &data, const QString &fileName, const QString &) override
    {
        co_return take(QStringLiteral("copy"), data, fileName);
    }
    QCoro::Task<ShareResult> openFile(const QByteArray &data, const QString &fileName, const QString &) override
    {
        co_return take(QStringLiteral("open"), data, fileName);
    }

private:
    ShareResult take(const QString &how, const QByteArray &data, const QString &fileName)
    {
        names.append(fileName);
        hows.append(how);
        bytes = data;
        ShareResult r;
        r.status = answer;
        r.path = answerPath;
        return r;
    }
};

// The user at the share dialog: each time it opens, answers a turn later with
// `how` ("save", "copy", "open"), or closes it without a choice when `how` is
// empty, as Escape or a press outside does.
class FakeShareChoice : public QObject
{
public:
    QString how = QStringLiteral("save");
    QStringList titles;

    FakeShareChoice()
    {
        connect(&Navigator::instance(), &Navigator::dialogRequested, this,
                [this](int routeId, const QUrl &url, const QVariantMap &props) {
                    if (url != Navigator::screenUrl(QString::fromLatin1(ShareChoice::kDialog)))
                        return;
                    QPointer<ShareRequest> request = qobject_cast<ShareRequest *>(props.value("request").value<QObject *>());
                    if (!request)
                        return;
                    titles.append(request->title());
                    QMetaObject::invokeMethod(this, [this, request, routeId] {
                        if (how.isEmpty())
                            Navigator::instance().closeRoute(routeId);
                        else if (request)
                            request->choose(how);
                    }, Qt::QueuedConnection);
                });
    }
};

// QCoro's waitFor passes no exception on: the task is awaited inside one that catches.
inline void wait(QCoro::Task<void> task)
{
    auto guarded = [](QCoro::Task<void> t) -> QCoro::Task<void> {
        try {
            co_await std::move(t);
        } catch (...) {
            qWarning("the export threw");
        }
    };
    QCoro::waitFor(guarded(std::move(task)));
}
