#include "ParallelJobs.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

namespace crv
{

void runParallelJobs (int numJobs, int numWorkers, const std::function<std::function<void()> (int index)>& startJob,
                      const std::function<void (int index)>& finishJob)
{
    if (numWorkers <= 1)
    {
        for (int index = 0; index < numJobs; ++index)
        {
            if (const auto work = startJob (index))
                work();

            finishJob (index);
        }

        return;
    }

    std::mutex mutex;
    std::condition_variable jobEnded;
    std::deque<int> ended;
    std::map<int, std::thread> running;
    int nextJob = 0;

    while (nextJob < numJobs || ! running.empty())
    {
        while (nextJob < numJobs && (int) running.size() < numWorkers)
        {
            const int index = nextJob++;
            running.emplace (index, std::thread ([work = startJob (index), index, &mutex, &ended, &jobEnded] {
                                 if (work != nullptr)
                                     work();

                                 const std::lock_guard<std::mutex> lock (mutex);
                                 ended.push_back (index);
                                 jobEnded.notify_one();
                             }));
        }

        int index = 0;
        {
            std::unique_lock<std::mutex> lock (mutex);
            jobEnded.wait (lock, [&ended] { return ! ended.empty(); });
            index = ended.front();
            ended.pop_front();
        }

        running[index].join();
        running.erase (index);
        finishJob (index);
    }
}

} // namespace crv
