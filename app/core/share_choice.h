#pragma once

#include "app_export.h"
#include "platform/share.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

// One open choice of what to do with a file offered for sharing. The dialog gets it
// as its `request` property and answers once, with choose() or dismiss().
class APP_EXPORT ShareRequest : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by ShareChoice")
    /// The dialog's title.
    Q_PROPERTY(QString title READ title CONSTANT)

public:
    explicit ShareRequest(QString title, QObject *parent = nullptr);

    QString title() const { return m_title; }
    bool done() const { return m_done; }
    // The choice; none when dismissed or not answered yet.
    std::optional<ShareTarget> result() const { return m_result; }

    // "save", "copy" or "open"; any other text dismisses.
    Q_INVOKABLE void choose(const QString &how);
    Q_INVOKABLE void dismiss();

signals:
    // Emitted once, with the answer.
    void finished();

private:
    void answer(std::optional<ShareTarget> target);

    QString m_title;
    std::optional<ShareTarget> m_result;
    bool m_done = false;
};

namespace ShareChoice {

// The share dialog's screen.
inline constexpr char kDialog[] = "widgets/ShareFileDialog";

// Asks over the current route what to do with a file: save as, copy or open. None
// when the dialog is dismissed, closed with its route, or cannot be shown.
APP_EXPORT QCoro::Task<std::optional<ShareTarget>> ask(QString title);

} // namespace ShareChoice
