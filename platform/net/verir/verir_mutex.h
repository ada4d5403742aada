// The library's own mutex calls, which callers use to guard what its
// threads share with theirs. Thin names over POSIX mutexes; each answers 0
// on success as the POSIX call does.
#pragma once

#include <pthread.h>

using orvn_pthread_mutex_t = pthread_mutex_t;
using orvn_pthread_t = pthread_t;

int orvn_pthread_mutex_init(orvn_pthread_mutex_t* mutex);
int orvn_pthread_mutex_lock(orvn_pthread_mutex_t* mutex);
int orvn_pthread_mutex_unlock(orvn_pthread_mutex_t* mutex);
int orvn_pthread_mutex_destroy(orvn_pthread_mutex_t* mutex);
orvn_pthread_t orvn_pthread_self();
