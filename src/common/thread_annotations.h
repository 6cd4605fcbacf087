// Clang's thread-safety attributes, so that what each lock guards is written beside it and
// checked: the clang build (scripts/fuzz) compiles with -Werror=thread-safety. Other compilers
// see nothing. Use them with the annotated `Mutex` and `MutexLock` of common/mutex.h; the
// standard library's own locks carry no attributes, so the analysis cannot follow them.
//
//   Mutex mutex_;                       // guards: what and why
//   int count_ GUARDED_BY(mutex_);      // read or written only with mutex_ held
//   void step() REQUIRES(mutex_);       // called only with mutex_ held
//   void entry() EXCLUDES(mutex_);      // takes mutex_ itself
#pragma once

#if defined(__clang__)
#define TALLYRA_THREAD_ANNOTATION(x) __attribute__((x))
#else
#define TALLYRA_THREAD_ANNOTATION(x)
#endif

// A type that is a lock (a capability), named `name` in the analysis' messages.
#define CAPABILITY(name) TALLYRA_THREAD_ANNOTATION(capability(name))
// A type whose objects hold a lock from their making to their end.
#define SCOPED_CAPABILITY TALLYRA_THREAD_ANNOTATION(scoped_lockable)
// A field read or written only with the lock held.
#define GUARDED_BY(lock) TALLYRA_THREAD_ANNOTATION(guarded_by(lock))
// A pointer whose target is read or written only with the lock held.
#define PT_GUARDED_BY(lock) TALLYRA_THREAD_ANNOTATION(pt_guarded_by(lock))
// A function called only with the locks held.
#define REQUIRES(...) TALLYRA_THREAD_ANNOTATION(requires_capability(__VA_ARGS__))
// A function called only without the locks (it takes them itself).
#define EXCLUDES(...) TALLYRA_THREAD_ANNOTATION(locks_excluded(__VA_ARGS__))
// A function that takes the locks (none named: the object's own) and returns holding them.
#define ACQUIRE(...) TALLYRA_THREAD_ANNOTATION(acquire_capability(__VA_ARGS__))
// A function that lets go of the locks (none named: the object's own).
#define RELEASE(...) TALLYRA_THREAD_ANNOTATION(release_capability(__VA_ARGS__))
// A function returning a reference to the lock named.
#define RETURN_CAPABILITY(lock) TALLYRA_THREAD_ANNOTATION(lock_returned(lock))
// A function the analysis does not look into; say in a comment why it is right.
#define NO_THREAD_SAFETY_ANALYSIS TALLYRA_THREAD_ANNOTATION(no_thread_safety_analysis)
