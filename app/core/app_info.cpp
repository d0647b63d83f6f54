/*
 * Gives the product title for the interface language code.
 */
#include "core/app_info.h"

#include "constants/constant.h"
#include "core/translator.h"

QString AppInfo::title() const
{
    return constant::appTitle(Translator::instance().code());
}
