#pragma once

#include "app_export.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <optional>

// Lets the user choose one image file. The desktop one is an open-file dialog of
// the type group "Images"; tests put a scripted picker in its place.
class APP_EXPORT ImagePicker
{
public:
    virtual ~ImagePicker() = default;

    // The chosen file's path; none when the user chose nothing.
    virtual QCoro::Task<std::optional<QString>> pickImage() = 0;

    // The picker in use (the desktop dialog unless one was set).
    static ImagePicker &instance();
    // Puts a picker in place (not owned); nullptr restores the desktop dialog.
    static void setInstance(ImagePicker *picker);

    // Extensions the dialog offers: jpg, jpeg, png, bmp, webp, gif, tif, tiff, apng.
    static QStringList extensions();
    // The dialog's name filter, "Images (*.jpg *.jpeg ...)".
    static QString nameFilter();
};

// The file-selection service's open-file dialog, limited to the image types.
class APP_EXPORT DesktopImagePicker : public ImagePicker
{
public:
    QCoro::Task<std::optional<QString>> pickImage() override;
};
