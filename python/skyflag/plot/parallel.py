"""Independent drawing tasks run on several cores.

The workers are forked from this process, so every task sees the records read so far without copying them; only
task numbers and outcomes pass between the processes.
"""

import multiprocessing
import os
import queue
import traceback
from dataclasses import dataclass
from typing import Callable


@dataclass
class Task:
    name: str  # what it draws, for messages
    run: Callable[[], None]
    outputs: tuple = ()  # the names of the files it writes into the report's folder


def core_count():
    return len(os.sched_getaffinity(0)) if hasattr(os, "sched_getaffinity") else os.cpu_count() or 1


def run_tasks(tasks, workers, progress):
    """Runs every task, in the given order of starting, on up to workers processes; progress() is called once per
    finished task. Returns (task name, error text) for each task that failed."""
    if workers <= 1 or len(tasks) <= 1:
        return [failure for failure in (_run_one(task, progress) for task in tasks) if failure]
    context = multiprocessing.get_context("fork")
    todo, done = context.Queue(), context.Queue()
    for number in range(len(tasks)):
        todo.put(number)
    processes = [context.Process(target=_work, args=(tasks, todo, done), daemon=True)
                 for _ in range(min(workers, len(tasks)))]
    for process in processes:
        todo.put(None)
        process.start()
    failures, finished = [], 0
    while finished < len(tasks):
        try:
            number, error = done.get(timeout=0.5)
        except queue.Empty:
            if not any(p.is_alive() for p in processes) and done.empty():
                failures.append(("drawing", "a worker process ended before its tasks were done"))
                break
            continue
        finished += 1
        progress()
        if error:
            failures.append((tasks[number].name, error))
    for process in processes:
        process.join()
    return failures


def _run_one(task, progress):
    try:
        task.run()
        return None
    except Exception:  # reported with the task's name; the other tasks go on
        return task.name, traceback.format_exc()
    finally:
        progress()


def _work(tasks, todo, done):
    while (number := todo.get()) is not None:
        try:
            tasks[number].run()
            done.put((number, None))
        except Exception:  # sent back with the task's number; this worker goes on with the next task
            done.put((number, traceback.format_exc()))
