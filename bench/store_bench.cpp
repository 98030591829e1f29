// The store's per-frame read path against asking SQLite for the same two keys with a prepared
// SELECT on the same file, then what a committed frame with one write costs on disk.
#include "platform/log/log.h"
#include "platform/store/store.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A store shaped like a played game: the balance, settings and every vehicle's parts.
void fillLikeAGame(lintas::Store& store) {
    store.setInt("Currency", 4000);
    store.setString("Setir", "Tombol");
    store.setString("Graphic", "Good");
    store.setString("Traffic", "Medium");
    for (int id = 0; id < 10; ++id) {
        std::string car = std::to_string(id);
        store.setInt("Car" + car, 3);
        for (const char* part : {"FrontBumper", "RearBumper", "SideSkirt", "Rims", "Spoiler"}) {
            for (int item = 0; item < 4; ++item) store.setInt(car + part + std::to_string(item), 3);
            store.setInt(car + part + "ID", 1);
        }
        for (const char* wheel : {"CamberFL", "CamberFR", "CamberRL", "CamberRR"}) {
            store.setFloat(wheel + car, -1.5f);
        }
        store.setFloat("AirSus" + car, 0.1f);
    }
    store.commit();
}

// Reads per second of our in-memory path: "Currency" as an int and "Setir" as a string per frame.
double ourReads(const lintas::Store& store, long frames) {
    auto start = Clock::now();
    for (long n = 0; n < frames; ++n) {
        int currency = store.getInt("Currency");
        std::string mode = store.getString("Setir");
        benchmark::DoNotOptimize(currency);
        benchmark::DoNotOptimize(mode);
    }
    return 2.0 * static_cast<double>(frames) / secondsSince(start);
}

// Reads per second of the same two keys through a prepared SELECT with a bound key; 0 when the
// values read are not the stored ones.
double sqliteReads(const std::string& path, long frames) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, "SELECT kind, value FROM store WHERE key = ?1", -1, &select, nullptr);
    auto readOne = [&](const char* key, auto take) {
        sqlite3_bind_text(select, 1, key, -1, SQLITE_STATIC);
        if (sqlite3_step(select) == SQLITE_ROW) take();
        sqlite3_reset(select);
    };
    bool right = true;
    auto start = Clock::now();
    for (long n = 0; n < frames; ++n) {
        int currency = 0;
        std::string mode;
        readOne("Currency", [&] { currency = sqlite3_column_int(select, 1); });
        readOne("Setir", [&] {
            mode.assign(reinterpret_cast<const char*>(sqlite3_column_text(select, 1)),
                        static_cast<std::size_t>(sqlite3_column_bytes(select, 1)));
        });
        right = right && currency == 4000 && mode == "Tombol";
    }
    double rate = 2.0 * static_cast<double>(frames) / secondsSince(start);
    sqlite3_finalize(select);
    sqlite3_close(db);
    return right ? rate : 0.0;
}

}  // namespace

int main() {
    lintas::log::setEcho(false);
    namespace fs = std::filesystem;
    const std::string path =
        (fs::temp_directory_path() / ("lintas-store-bench-" + std::to_string(getpid()) + ".db"))
            .string();
    fs::remove(path);

    lintas::Store store;
    if (!store.open(path)) {
        std::printf("cannot open %s\n", path.c_str());
        return 1;
    }
    fillLikeAGame(store);
    std::printf("store: %zu keys in %s\n", store.keyCount(), path.c_str());

    ourReads(store, 200000);  // warm both paths before timing
    sqliteReads(path, 20000);
    double ours = ourReads(store, 20000000);
    double peer = sqliteReads(path, 1000000);
    if (peer == 0.0) {
        std::printf("the prepared SELECT did not read the stored values\n");
        return 1;
    }
    double speedup = ours / peer;
    std::printf("reads/s, store in memory:    %14.0f\n", ours);
    std::printf("reads/s, prepared SELECT:    %14.0f\n", peer);
    std::printf("ratio:                       %14.1f\n", speedup);

    constexpr int kCommits = 400;
    std::vector<double> micros;
    micros.reserve(kCommits);
    for (int n = 0; n < kCommits; ++n) {
        store.setInt("Currency", 4000 - n);
        auto start = Clock::now();
        store.commit();
        micros.push_back(secondsSince(start) * 1e6);
    }
    double mean = 0;
    for (double m : micros) mean += m;
    mean /= kCommits;
    std::sort(micros.begin(), micros.end());
    double p99 = micros[static_cast<std::size_t>(kCommits * 99 / 100)];

    constexpr int kIdleFrames = 1000000;
    auto idleStart = Clock::now();
    for (int n = 0; n < kIdleFrames; ++n) store.commit();
    double idleNanos = secondsSince(idleStart) * 1e9 / kIdleFrames;

    std::printf("committed frame, one write:  mean %.1f us, p99 %.1f us (%d commits, fsync on)\n",
                mean, p99, kCommits);
    std::printf("frame with no writes:        %.1f ns per commit()\n", idleNanos);

    store.close();
    fs::remove(path);
    std::printf("goal: store_read_speedup = %.1f (want >= 20)\n", speedup);
    return 0;
}
