// memFind against memmem over a viewer-sized haystack with the version stamp
// near its end, as the installer searches its carried viewer.
//
//   memfind_bench --viewer=FILE [Google Benchmark flags]
//
// Three haystacks of 2,461,696 bytes: the generated viewer of bench/run (a
// real program's bytes, the stamp 4 KiB before the end), zero bytes, and
// random bytes; the last two with the stamp at the same place.
#include <benchmark/benchmark.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "memfind.h"

namespace {

const size_t kViewerSize = 2461696;
const size_t kStampFromEnd = 4096;
const std::string kMarker = std::string("$") + "version:"; // never spelled whole outside the viewer

enum Haystack { kViewer, kZeros, kRandom, kHaystackCount };
const char* const kHaystackNames[] = {"viewer", "zeros", "random"};
std::vector<unsigned char> haystacks[kHaystackCount];
size_t expectedAt[kHaystackCount];

void placeStamp(std::vector<unsigned char>& bytes) {
    std::string stamp = kMarker + "vernum=1.5.8,name=oview$";
    memcpy(bytes.data() + bytes.size() - kStampFromEnd, stamp.c_str(), stamp.size() + 1);
}

bool prepare(const char* viewerFile) {
    std::ifstream in(viewerFile, std::ios::binary);
    haystacks[kViewer].assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (haystacks[kViewer].size() != kViewerSize) {
        fprintf(stderr, "memfind_bench: %s is not a viewer of %zu bytes\n", viewerFile, kViewerSize);
        return false;
    }
    haystacks[kZeros].assign(kViewerSize, 0);
    placeStamp(haystacks[kZeros]);
    haystacks[kRandom].resize(kViewerSize);
    std::mt19937 random(1);
    for (unsigned char& b : haystacks[kRandom]) {
        b = (unsigned char)random();
    }
    placeStamp(haystacks[kRandom]);
    for (int h = 0; h < kHaystackCount; ++h) {
        const void* at = memmem(haystacks[h].data(), kViewerSize, kMarker.data(), kMarker.size());
        if (!at) {
            fprintf(stderr, "memfind_bench: no stamp in the %s haystack\n", kHaystackNames[h]);
            return false;
        }
        expectedAt[h] = (size_t)((const unsigned char*)at - haystacks[h].data());
    }
    return true;
}

// Both searches must find the same, first, stamp; the bytes searched are
// those before it.
template <typename Search>
void run(benchmark::State& state, Search search) {
    int h = (int)state.range(0);
    const unsigned char* bytes = haystacks[h].data();
    for (auto _ : state) {
        const void* at = search(bytes);
        benchmark::DoNotOptimize(at);
        if (at != bytes + expectedAt[h]) {
            state.SkipWithError("the stamp was not found where it is");
            break;
        }
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)expectedAt[h]);
    state.SetLabel(kHaystackNames[h]);
}

void BM_memFind(benchmark::State& state) {
    run(state, [](const unsigned char* bytes) {
        return (const void*)memFind(kMarker.data(), (int64_t)kMarker.size(), bytes, (int64_t)kViewerSize);
    });
}

void BM_memmem(benchmark::State& state) {
    run(state, [](const unsigned char* bytes) {
        return (const void*)memmem(bytes, kViewerSize, kMarker.data(), kMarker.size());
    });
}

BENCHMARK(BM_memFind)->DenseRange(0, kHaystackCount - 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_memmem)->DenseRange(0, kHaystackCount - 1)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    const char* viewerFile = nullptr;
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (strncmp(argv[i], "--viewer=", 9) == 0) {
            viewerFile = argv[i] + 9;
        } else {
            rest.push_back(argv[i]);
        }
    }
    if (!viewerFile) {
        fprintf(stderr, "usage: memfind_bench --viewer=FILE [benchmark flags]\n");
        return 1;
    }
    if (!prepare(viewerFile)) {
        return 1;
    }
    int restCount = (int)rest.size();
    benchmark::Initialize(&restCount, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
