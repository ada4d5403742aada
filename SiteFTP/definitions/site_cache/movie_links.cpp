/*
 * Keeps one shared table, built on the first call.
 */
#include "SiteFTP/definitions/site_cache/movie_links.h"

MovieLinkServices& GetMovieLinkServices() {
  static MovieLinkServices services;
  return services;
}
