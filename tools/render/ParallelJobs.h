#pragma once

#include <functional>

namespace crv
{

/** Runs numJobs jobs on up to numWorkers threads at once. startJob (index) runs on the calling
    thread, in index order, whenever a worker is free, and returns the work to run on that
    worker; finishJob (index) runs on the calling thread after each job's work ends, in the order
    they end. Whatever must stay on the calling thread (making and destroying plug-in instances,
    printing) belongs in those two. With a single worker the work, too, runs on the calling
    thread. Returns once every job is finished. */
void runParallelJobs (int numJobs, int numWorkers, const std::function<std::function<void()> (int index)>& startJob,
                      const std::function<void (int index)>& finishJob);

} // namespace crv
