' poly, polyfill and polytex are reserved names.
poly(1, 2, 3)
