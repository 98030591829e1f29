/*
 * Decides whether the player must accept the privacy policy and shows or hides the panel to match.
 * PrivacyPolicy asks IsEEA, which fetches an answer, has readConsentAnswer interpret it and caches
 * the result for the whole process. Where the rules apply, the stored acceptance decides about the
 * panel; AcceptPrivacyPolicy writes that acceptance, so a later check finds it. Each doubtful case
 * along the way counts as being in the area.
 */
#include "menu/gdpr.h"

#include "media/snd_player.h"
#include "platform/log/log.h"
#include "platform/services/http_get.h"
#include "platform/services/links.h"
#include "platform/services/service_files.h"
#include "shared/stored_keys.h"

namespace lintas {

std::string GDPR::EU_QUERY_URL;
float GDPR::queryTimeout = 3.0f;
std::string GDPR::PrivacyPolicyUrl = "https://lintas.example/privacy";
std::optional<bool> GDPR::m_isGDPRApplicable;

namespace {

// Includes the closing quote and the colon, because the answer is searched as plain text, not
// parsed as JSON. A space between the two would prevent a match, and the rules would then apply.
constexpr std::string_view kConsentKey = "is_request_in_eea_or_unknown\":";

// An answer too long to be the network's few fields is not one.
constexpr std::size_t kMaxAnswerBytes = 1u << 20;

}  // namespace

bool GDPR::readConsentAnswer(std::string_view answer) {
    std::size_t at = answer.find(kConsentKey);
    if (at == std::string_view::npos) return true;
    std::string_view rest = answer.substr(at + kConsentKey.size());
    std::size_t first = rest.find_first_not_of(" \t\r\n\f\v");
    if (first == std::string_view::npos) return true;
    // After the key, " false}" gives false, while "true", "null" or an unquoted number gives true.
    return !rest.substr(first).starts_with("false");
}

bool GDPR::IsEEA() {
    // The cached value may come from a failed query too, so a failure is not retried while the
    // process runs.
    if (m_isGDPRApplicable) return *m_isGDPRApplicable;
    // An address set by a script takes precedence over the local file.
    std::string url = EU_QUERY_URL.empty() ? ServiceFiles::fileUrl("consent.json") : EU_QUERY_URL;
    bool applies = true;
    if (url.empty()) {
        log::warning("Consent query: no address and no data folder; taken as in the area");
    } else {
        HttpOptions options;
        // A zero or negative timeout falls back to 3 seconds.
        options.timeoutSeconds = queryTimeout > 0 ? queryTimeout : 3.0f;
        options.maxBytes = kMaxAnswerBytes;
        HttpAnswer answer = httpGet(url, options);
        if (answer.ok) applies = readConsentAnswer(answer.body);
        else log::warning("Consent query to " + url + " failed: " + answer.error + "; taken as in the area");
    }
    m_isGDPRApplicable = applies;
    return applies;
}

void GDPR::PrivacyPolicy() {
    bool applies = IsEEA();
    if (applies) {
        // Where the rules do not apply, this whole branch is skipped and the panel stays in the
        // state the scene gave it.
        if (keys::Policy.read() == keys::kPolicyAccepted) {
            if (PanelPrivacy) PanelPrivacy->setActive(false);
            log::info("Privacy Policy  Accepted");
        } else if (PanelPrivacy) {
            PanelPrivacy->setActive(true);
        } else {
            log::warning("GDPR on '" + object().name() + "': no PanelPrivacy to show");
        }
    }
    log::info(std::string("from EEA: ") + (applies ? "True" : "False"));
}

void GDPR::AcceptPrivacyPolicy() {
    // Stored whether or not a panel is assigned, so the acceptance does not depend on the scene.
    keys::Policy.write(keys::kPolicyAccepted);
    if (PanelPrivacy) PanelPrivacy->setActive(false);
    log::info("Privacy Policy  Accepted");
}

void GDPR::TombolPrivacyPolicy() {
    Links::open(PrivacyPolicyUrl);
    SndPlayer::playClick();
}

void GDPR::describe(Describe<GDPR>& d) {
    d.field("PanelPrivacy", &GDPR::PanelPrivacy)
        .staticField("EU_QUERY_URL", &GDPR::EU_QUERY_URL)
        .staticField("queryTimeout", &GDPR::queryTimeout)
        .staticField("PrivacyPolicyUrl", &GDPR::PrivacyPolicyUrl)
        .op("PrivacyPolicy", &GDPR::PrivacyPolicy)
        .op("AcceptPrivacyPolicy", &GDPR::AcceptPrivacyPolicy)
        .op("TombolPrivacyPolicy", &GDPR::TombolPrivacyPolicy);
}

}  // namespace lintas
