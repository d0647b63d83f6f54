#pragma once

#include "app_export.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

class ControllerBase;

// A rebuilding view bound to a controller type: looks the controller up when it is
// created and, when its lookup made the instance, drops it again when it is disposed.
// When the instance it shows is dropped by another view, it looks up a fresh one.
class APP_EXPORT ControllerView : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    /// Class name of the controller to look up, e.g. "MainController".
    Q_PROPERTY(QString type READ type WRITE setType NOTIFY typeChanged)
    /// The controller found in the registry.
    Q_PROPERTY(QObject *controller READ controller NOTIFY controllerChanged)
    /// Whether this view's lookup created the instance.
    Q_PROPERTY(bool isCreator READ isCreator NOTIFY controllerChanged)
    /// When set, a type that is not registered (yet) gives no controller instead of
    /// stopping the program.
    Q_PROPERTY(bool optional READ optional WRITE setOptional NOTIFY typeChanged)

public:
    explicit ControllerView(QObject *parent = nullptr);
    ~ControllerView() override;

    QString type() const { return m_type; }
    void setType(const QString &type);
    QObject *controller() const;
    bool isCreator() const { return m_creator; }
    bool optional() const { return m_optional; }
    void setOptional(bool optional);

    void classBegin() override {}
    void componentComplete() override;

signals:
    void typeChanged();
    void controllerChanged();
    // Re-emitted from the controller so a screen can rebuild.
    void updated();

private:
    void resolve();
    void controllerGone();

    QString m_type;
    QPointer<ControllerBase> m_controller;
    bool m_creator = false;
    bool m_complete = false;
    bool m_optional = false;
};
