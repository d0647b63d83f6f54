/*
 * Turns backend answers and failures into alerts: showAnswer reports a write's outcome, and
 * showFailure rethrows a captured exception so the message can depend on its type.
 */
#include "core/request_alerts.h"

#include "core/alert.h"
#include "core/translator.h"

namespace request_alerts {

bool showAnswer(const WriteAnswer &answer, const QString &title)
{
    // An unanswered write returns false. The alert uses the refusal's own message and is always
    // red.
    if (!answer.answered) {
        // A refused write tells why when the backend said so.
        if (!answer.message.isEmpty())
            alert::alert(answer.message, title, std::nullopt, false);
        return false;
    }
    alert::alert(answer.message, title, std::nullopt, answer.success);
    return answer.success;
}

void showFailure(std::exception_ptr error, bool write, LogArea area)
{
    // Rethrowing is how the stored exception's type is tested; an exception matching neither catch
    // propagates out of this function.
    try {
        std::rethrow_exception(error);
    } catch (const ApiUnavailableException &e) {
        qCWarning(area, "operation failed: %s", e.what());
        alert::alert(e.message(), kServerConnection, std::nullopt, false);
    } catch (const std::exception &e) {
        qCWarning(area, "operation failed: %s", e.what());
        if (write)
            alert::alert(trk("request_failed"), kServerConnection, std::nullopt, false);
    }
}

} // namespace request_alerts
