#pragma once
// Connects to the remote configuration service when it starts, sets the default of the one remote
// value "tipeAds" (an advert type) and logs what it holds; FetchRemoteConfig asks for fresh values.
// The service's continuations may run on a worker thread: they log and read the service, and reach this
// component only through a shared status, never its scene object.

#include <atomic>
#include <memory>

#include "platform/reflect/describe.h"
#include "platform/services/remote_config.h"

namespace lintas {

class RemoteConfigSample : public Component {
public:
    DependencyStatus dependencyStatus() const { return *status_; }

    void FetchRemoteConfig();  // for a control: FetchDataAsync()
    void ShowData();

    static void InitializeRemoteConfig();
    static void FetchDataAsync();
    static void FetchComplete(const FetchTask& task);
    static void showData();

    static void describe(Describe<RemoteConfigSample>& d);
    void onStarted() override;

private:
    std::shared_ptr<std::atomic<DependencyStatus>> status_ =
        std::make_shared<std::atomic<DependencyStatus>>(DependencyStatus::UnavailableOther);
};

}  // namespace lintas
