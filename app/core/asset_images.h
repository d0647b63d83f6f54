#pragma once

#include "app_export.h"

#include <QQuickImageProvider>

// The bundled pictures as "image://assets/<file>" (for example "image://assets/logo.jpg").
// Each is read with the decoder its suffix names, so showing one never makes the
// toolkit load and probe every image format it has.
class APP_EXPORT AssetImageProvider : public QQuickImageProvider
{
public:
    AssetImageProvider();
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

    // The resource path of a bundled picture, or "" for a name outside the folder.
    static QString pathOf(const QString &id);
};
