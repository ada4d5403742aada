/*
 * Forwards each call to its POSIX counterpart and hands the result back unchanged.
 */
#include "platform/net/verir/verir_mutex.h"

// Null attributes ask for a default mutex, so a thread must not lock one it already holds.
int orvn_pthread_mutex_init(orvn_pthread_mutex_t* mutex) { return pthread_mutex_init(mutex, nullptr); }
int orvn_pthread_mutex_lock(orvn_pthread_mutex_t* mutex) { return pthread_mutex_lock(mutex); }
int orvn_pthread_mutex_unlock(orvn_pthread_mutex_t* mutex) { return pthread_mutex_unlock(mutex); }
int orvn_pthread_mutex_destroy(orvn_pthread_mutex_t* mutex) { return pthread_mutex_destroy(mutex); }
orvn_pthread_t orvn_pthread_self() { return pthread_self(); }
