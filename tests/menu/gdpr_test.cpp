// The consent check: how the network's answer is read, what the query makes of servers that answer
// badly or not at all, and the privacy panel it leads to.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "menu/gdpr.h"
#include "platform/log/log.h"
#include "platform/services/service_files.h"
#include "shared/stored_keys.h"
#include "support/engine_fixture.h"
#include "support/local_http_server.h"

namespace lintas {
namespace {

using testing::LocalHttpServer;

// Only an answer that clearly says false counts as outside the area. A missing key, a cut answer,
// another spelling or a quoted "false" all count as inside, and when the key appears twice the
// first one decides.
TEST(ConsentAnswer, IsTrueUnlessTheKeyIsFollowedByFalse) {
    struct Case {
        const char* answer;
        bool applies;
    } cases[] = {
        {R"({"is_request_in_eea_or_unknown": false})", false},
        {R"({"is_request_in_eea_or_unknown":false})", false},
        {"{\"is_request_in_eea_or_unknown\":\n\t  false}", false},
        {R"({"is_request_in_eea_or_unknown": falsehood})", false},  // only the start is read
        {R"({"is_request_in_eea_or_unknown": true})", true},
        {R"({"other": false})", true},
        {R"({"is_request_in_eea_or_unknown":)", true},
        {R"({"is_request_in_eea_or_unknown":   )", true},
        {R"({"is_request_in_eea_or_unknown" : false})", true},  // not the key directly followed by ":
        {R"({"is_request_in_eea_or_unknown": "false"})", true},
        {R"({"is_request_in_eea_or_unknown": FALSE})", true},
        {R"({"is_request_in_eea_or_unknown": true, "x": {"is_request_in_eea_or_unknown": false}})", true},
        {"", true},
    };
    for (const Case& c : cases) EXPECT_EQ(GDPR::readConsentAnswer(c.answer), c.applies) << c.answer;
}

class ConsentQuery : public ::testing::Test {
protected:
    void SetUp() override {
        // The answer is kept in a static, so one left by an earlier test would be returned without
        // asking. The address, time-out and data folder are static too and are put back in
        // TearDown.
        GDPR::m_isGDPRApplicable.reset();
        GDPR::queryTimeout = 3.0f;
    }
    void TearDown() override {
        GDPR::m_isGDPRApplicable.reset();
        GDPR::EU_QUERY_URL.clear();
        GDPR::queryTimeout = 3.0f;
        ServiceFiles::setDataFolder("");
    }
    // Forgets the kept answer before asking, so each call makes a new query. Tests that check the
    // keeping itself call IsEEA() directly.
    bool ask(const std::string& url) {
        GDPR::m_isGDPRApplicable.reset();
        GDPR::EU_QUERY_URL = url;
        return GDPR::IsEEA();
    }
};

TEST_F(ConsentQuery, AnswersFromAServerAreReadAndBadOnesCountAsInTheArea) {
    // 2u << 20 is 2,097,152 spaces ahead of a valid false. Were the whole answer read, it would
    // count as outside; being over the length limit, it counts as inside and is logged.
    std::string longAnswer(2u << 20, ' ');
    longAnswer += R"({"is_request_in_eea_or_unknown": false})";
    struct Case {
        const char* what;
        std::string body;
        int status;
        bool applies;
        const char* logged;  // the failure line, when there is one
    } cases[] = {
        {"outside", R"({"is_request_in_eea_or_unknown": false, "x": 1})", 200, false, nullptr},
        {"inside", R"({"is_request_in_eea_or_unknown": true})", 200, true, nullptr},
        {"garbage", "\x01\xff<html>not json at all", 200, true, nullptr},
        {"the key at the very end", R"({"a": 1, "is_request_in_eea_or_unknown":)", 200, true, nullptr},
        {"a huge answer", longAnswer, 200, true, "longer than"},
        {"a server error", R"({"is_request_in_eea_or_unknown": false})", 500, true, "answered 500"},
    };
    for (const Case& c : cases) {
        // Each case gets its own server. The one answering 500 carries a valid false in its body,
        // which shows that the status is looked at before the text.
        LocalHttpServer server(c.body, c.status);
        LogCapture log;
        EXPECT_EQ(ask(server.url("/getconfig/sodar?sv=200")), c.applies) << c.what;
        // Garbage with status 200 is a query that worked with an answer that says nothing, so it
        // must not be logged as a failure.
        if (c.logged) EXPECT_TRUE(log.contains(c.logged)) << c.what;
        else EXPECT_FALSE(log.contains("Consent query")) << c.what;
    }
}

TEST_F(ConsentQuery, AServerThatNeverAnswersIsGivenUpAfterTheTimeOut) {
    LocalHttpServer server("", 200, LocalHttpServer::Mode::NeverAnswer);
    // Shorter than the usual 3 seconds, to keep the test quick.
    GDPR::queryTimeout = 0.5f;
    LogCapture log;
    auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(ask(server.url()));
    double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The lower limit shows that the query really waited and did not fail at once; 0.4 against a
    // time-out of 0.5 leaves room for timer differences.
    EXPECT_GE(waited, 0.4);
    EXPECT_LT(waited, 5.0);  // bounded by the time-out, far below a hang
    EXPECT_TRUE(log.contains("Consent query to " + server.url() + " failed")) << log.lines().size();
}

TEST_F(ConsentQuery, ARefusedConnectionCountsAsInTheAreaAndTheAnswerIsAskedOnce) {
    LogCapture log;
    std::string refused = LocalHttpServer::refusingUrl();
    EXPECT_TRUE(ask(refused));
    EXPECT_TRUE(log.contains("Consent query to " + refused + " failed"));

    LocalHttpServer server(R"({"is_request_in_eea_or_unknown": false})");
    // ask() drops the answer from the refused connection, so this is a new query.
    EXPECT_FALSE(ask(server.url()));
    EXPECT_FALSE(GDPR::IsEEA());
    GDPR::EU_QUERY_URL = refused;  // a later change of address asks nothing until a restart
    // Asking the refusing address would give true, so false here can only be the kept answer.
    EXPECT_FALSE(GDPR::IsEEA());
    // Three calls returned false, but the server was asked just once.
    EXPECT_EQ(server.requests(), 1);
}

TEST_F(ConsentQuery, WithNoAddressTheDataFoldersFileIsTheAnswer) {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("lintas-consent " + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    ServiceFiles::setDataFolder(dir.string());
    {
        LogCapture log;
        // A missing file is treated like a server that cannot be reached: it counts as inside the
        // area and is logged.
        EXPECT_TRUE(ask(""));  // no file yet
        EXPECT_TRUE(log.contains("Consent query to file://"));
    }
    std::ofstream(dir / "consent.json") << R"({"is_request_in_eea_or_unknown": false})";
    // The true from the missing file does not linger, because ask() resets it and the file is read
    // this time.
    EXPECT_FALSE(ask(""));
    std::filesystem::remove_all(dir);
}

class PrivacyPanel : public testing::EngineTest {
protected:
    void SetUp() override {
        // The engine has to be set up before object() can make anything in it.
        EngineTest::SetUp();
        SceneObject* menu = object("Menu");
        gdpr = menu->addComponent<GDPR>();
        panel = object("PanelPrivacy", menu);
        // Assigned before the first frame, so the component already has its panel when it starts
        // running.
        gdpr->PanelPrivacy = panel;
        frames(1);
    }
    void TearDown() override {
        // The tests here set the static answer by hand, so it is cleared for whichever test comes
        // next.
        GDPR::m_isGDPRApplicable.reset();
        EngineTest::TearDown();
    }
    GDPR* gdpr = nullptr;
    SceneObject* panel = nullptr;
};

TEST_F(PrivacyPanel, ShowsInTheAreaUntilAcceptedAndKeepsItsLookOutside) {
    // Setting the answer directly keeps the panel tests away from any query.
    GDPR::m_isGDPRApplicable = true;
    {
        LogCapture log;
        gdpr->PrivacyPolicy();
        EXPECT_TRUE(panel->activeSelf());
        EXPECT_TRUE(log.contains("from EEA: True"));
        EXPECT_FALSE(log.contains("Accepted"));
    }
    {
        LogCapture log;
        gdpr->AcceptPrivacyPolicy();
        // The acceptance is stored, which is what lets the later call to PrivacyPolicy() hide the
        // panel without asking the player again.
        EXPECT_EQ(keys::Policy.read(), 1);
        EXPECT_FALSE(panel->activeSelf());
        EXPECT_TRUE(log.contains("Privacy Policy  Accepted"));
    }
    panel->setActive(true);  // the next menu start, as the scene has it
    {
        LogCapture log;
        gdpr->PrivacyPolicy();
        EXPECT_FALSE(panel->activeSelf());
        EXPECT_TRUE(log.contains("Privacy Policy  Accepted"));
    }

    GDPR::m_isGDPRApplicable = false;
    // Removes the stored acceptance, so what follows depends on the area alone.
    Store::instance().deleteAll();
    // Both starting states are tried, as one alone could not tell a panel left as it was from one
    // that is always shown or always hidden.
    for (bool shown : {true, false}) {
        panel->setActive(shown);
        LogCapture log;
        gdpr->PrivacyPolicy();
        EXPECT_EQ(panel->activeSelf(), shown);
        EXPECT_TRUE(log.contains("from EEA: False"));
    }
}

}  // namespace
}  // namespace lintas
