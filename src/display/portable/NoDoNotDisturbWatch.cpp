/*
 * The factory picks a watch whose first probe settles on no source and announces it.
 */
#include "display/portable/NoDoNotDisturbWatch.h"

std::unique_ptr<DoNotDisturbWatch> DoNotDisturbWatch::create()
{
    return std::make_unique<NoDoNotDisturbWatch>();
}

void NoDoNotDisturbWatch::probe()
{
    if (source() != Source::Unknown)
        return;
    setSource(Source::None);
    emit sourceFound();
}
