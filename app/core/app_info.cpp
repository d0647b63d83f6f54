#include "core/app_info.h"

#include "constants/constant.h"

QString AppInfo::title() const
{
    return constant::appTitle();
}
