/** The maker's public web site (a build setting; https, no trailing slash). */
export const SITE_ORIGIN = "https://quilmora.com";

/** Where users write to the maker's support. */
export const SUPPORT_EMAIL = "hotro@quilmora.com";
