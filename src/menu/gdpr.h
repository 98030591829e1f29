#pragma once
// The consent check at menu start: players the advertising network places in the European
// Economic Area (or cannot place) see the privacy-policy panel until they accept it; the
// acceptance is stored under "Policy".

#include <optional>
#include <string>
#include <string_view>

#include "platform/reflect/describe.h"

namespace lintas {

class GDPR : public Component {
public:
    // Whether the consent rules apply: asked once a process with a blocking GET of EU_QUERY_URL,
    // then cached. A failed query counts as in the area.
    static bool IsEEA();
    // The rule the answer is read by: true unless "is_request_in_eea_or_unknown": is followed,
    // after white space, by false.
    static bool readConsentAnswer(std::string_view answer);

    void PrivacyPolicy();         // run by the menu controller first thing when it starts
    void AcceptPrivacyPolicy();   // the panel's accept button
    void TombolPrivacyPolicy();   // the panel's link: the privacy-policy page, then the click

    Ref<SceneObject> PanelPrivacy;

    static std::string EU_QUERY_URL;      // empty: consent.json in the data folder (offline)
    static float queryTimeout;            // seconds the blocking query may take, 3
    static std::string PrivacyPolicyUrl;  // the game's privacy-policy page
    static std::optional<bool> m_isGDPRApplicable;  // the cached answer; empty until the first query

    static void describe(Describe<GDPR>& d);
};

}  // namespace lintas
