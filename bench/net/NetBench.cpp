// The largest answer the hub handles in one go: a 200-row ranking with the player's figures,
// the item catalogue and the timers, parsed and applied (goal: at most 1 ms).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/services/Settings.h"
#include "src/net/NetworkManager.h"
#include "src/state/AppState.h"

namespace {

// Builds the answer as text, the same on every run. The fixed row buffers are ample for 200 rows;
// a cut row would break the JSON.
std::string rankAnswer(int rows) {
  std::string s = R"({"RANK": [)";
  for (int i = 0; i < rows; ++i) {
    char row[160];
    // Row 3 has id 1000000003, level 4, score 899889 and time 3603; row 4 has time -999, as do all
    // rows whose number is not a multiple of 3. Scores fall by 37 a row, so the list is already in
    // ranking order.
    std::snprintf(row, sizeof row, R"(%s{"id": "10000%05d", "lv": %d, "score": %d, "remain_life_send_time": %d})",
                  i ? ", " : "", i, 1 + i % 40, 900000 - i * 37, i % 3 ? -999 : 3600 + i);
    s += row;
  }
  s += R"(], "USR": {"lv": 12, "min_exp": 1000, "max_exp": 2000, "exp": 1500, "coin": 340, "hi_score": 812345,
          "life": 4, "bonus": 10, "inapp_yn": 0},
        "ITEM": [)";
  for (int code = 0; code < 8; ++code) {
    char item[160];
    // Each of these items ends in a comma, which is valid only because the two fixed items below
    // follow. Code 7 gets min_lv 14 and coin 450.
    std::snprintf(item, sizeof item,
                  R"({"item_type": 1, "item_code": %d, "min_lv": %d, "coin": %d, "sale_yn": 0, "sale_rate": 0}, )",
                  code, code * 2, 100 + code * 50);
    s += item;
  }
  s += R"({"item_type": 2, "item_code": 1, "min_lv": 0, "coin": 10, "sale_yn": 0},
          {"item_type": 2, "item_code": 2, "min_lv": 0, "coin": 25, "sale_yn": 1}],
        "TIME_INFO": {"remain_life_sec": 300, "remain_next_rank_sec": 86400, "remain_due_sec": 0}})";
  return s;
}

void BM_RankAnswer200Rows(benchmark::State& state) {
  // Drops log lines, so that writing them is not part of the measured time.
  bz::setLogSink([](const std::string&) {});
  bz::Settings::shared().open("/tmp/brimzo_net_bench_settings.txt");
  appStateReset();
  // This is the id of row 150, so the player is found in the list; rankAnswer must be given more
  // than 150 rows for that.
  boundedTextCopy(appInfo.social_id, "1000000150");
  appInfo.scene_type = 1;
  const std::string body = rankAnswer(200);
  NetworkManager* net = NetworkManager::getInstance();
  for (auto _ : state) {
    net->callbackNetwork(PacketType_rank, body);
    // The previous list's rows are freed with the frame's pool, as in the game.
    bz::AutoreleasePool::current().drain();
  }
  // Read after the loop, these two show what the last answer left in the application's state.
  state.counters["rows"] = static_cast<double>(appInfo.ranking_list->count());
  state.counters["rank"] = afterUserInfo.rank;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
  // Puts the log sink back for benchmarks that run later in the same process.
  bz::setLogSink(nullptr);
  bz::Settings::removeFiles("/tmp/brimzo_net_bench_settings.txt");
}
BENCHMARK(BM_RankAnswer200Rows)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// The parser's share of the above.
void BM_RankAnswer200RowsParseOnly(benchmark::State& state) {
  const std::string body = rankAnswer(200);
  Json::CharReaderBuilder builder;
  builder["collectComments"] = false;
  // newCharReader() hands over ownership, hence the unique_ptr. One reader serves all iterations,
  // so building it is not timed.
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  for (auto _ : state) {
    // A new root each time puts building and freeing the value tree inside the measurement.
    Json::Value root;
    std::string errors;
    benchmark::DoNotOptimize(reader->parse(body.data(), body.data() + body.size(), &root, &errors));
  }
}
BENCHMARK(BM_RankAnswer200RowsParseOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
