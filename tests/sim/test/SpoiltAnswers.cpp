/*
 * Arms one fault rule at a time, hands the spoilt answer to its check, and asks again to prove the
 * fault was used up.
 */
#include "SpoiltAnswers.h"

#include <gtest/gtest.h>

void CheckSpoiltAnswers(sim::FaultSet& faults, ProgramEnd& port, const QByteArray& request,
                        const QByteArray& good, const std::vector<SpoiltAnswer>& cases)
{
    for (const SpoiltAnswer& c : cases) {
        SCOPED_TRACE(c.rule);
        faults.clear();
        faults.add(*sim::ParseFault(QString::fromLatin1(c.rule), nullptr));
        // A case expecting silence waits 400 ms, not five seconds.
        c.check(port.ask(request, c.wait, c.wait == 1 ? 400 : 5000));
        port.read(1000, 100); // whatever is left of a spoilt answer
        EXPECT_EQ(port.ask(request, int(good.size())), good) << "the next request is answered as before";
    }
}
