#ifndef OVYRA_SOCK_H
#define OVYRA_SOCK_H
/* TCP sockets of the native helper library. A handle is reused across connections:
   Connect, Close, Connect again. Receive and Send answer the byte count, 0 when the
   peer has closed, SOCK_RESULT_ERROR on an error and SOCK_RESULT_AGAIN when a
   non-blocking call can do nothing now. */
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum { SOCK_RESULT_ERROR = -1, SOCK_RESULT_AGAIN = -2 };
enum { SOCK_DEFAULT_CONNECT_TIMEOUT_MS = 10000 };

void* SOCK_Create(void);
void SOCK_Free(void* thiz);
void SOCK_SetNonBlocking(void* thiz, int32_t isNonBlocking);
/* Time allowed to a connect attempt; 0 or less restores the default (10 s). */
void SOCK_SetConnectTimeout(void* thiz, int32_t milliseconds);
int32_t SOCK_GetConnected(void* thiz);
/* 0 when connected; -1 when the name does not resolve, the peer refuses or the time-out passes. */
int32_t SOCK_Connect(void* thiz, const char* host, int32_t port);
void SOCK_Close(void* thiz);
int32_t SOCK_Receive(void* thiz, uint8_t* buf, int32_t offset, int32_t len, int32_t flags);
int32_t SOCK_Send(void* thiz, const uint8_t* buf, int32_t offset, int32_t len, int32_t flags);

#ifdef __cplusplus
}
#endif

#endif
