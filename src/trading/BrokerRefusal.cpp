/*
 * Scans the page's shown text for each refusal phrase in table order and returns the code of the
 * first phrase it finds, or 0.
 */
#include "trading/BrokerRefusal.h"

#include "trading/modBroker.h"

namespace broker {

int namedRefusal(const QString &shownText)
{
    const struct {
        const char16_t *text;
        int code;
    } refusals[] = {
        {u"買付余力が不足しております｡", etrErrBuyingPower},
        {u"売買単位が誤っております｡", etrErrTradingUnit},
        {u"該当する銘柄情報は見つかりませんでした。", etrErrNoStock},
        {u"預り残高が不足しているため", etrErrHoldingsShort},
    };
    // A phrase matches anywhere in the text, not only as a whole line.
    for (const auto &refusal : refusals)
        if (shownText.contains(QString::fromUtf16(refusal.text)))
            return refusal.code;
    return 0;
}

} // namespace broker
